"""Prints the table of tools/bench.sh from the benchmarks' JSON output and process.json: name,
median, p99 (over the repetitions, or over frames for the program's own figures) and target."""
import json
import math
import re
import sys
from pathlib import Path


def quantile(xs, q):
    xs = sorted(xs)
    if not xs:
        return math.nan
    k = (len(xs) - 1) * q
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[unit]


def rows_of_bench(path):
    data = json.loads(path.read_text())
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"], []).append(b)
    for name, reps in runs.items():
        times = [to_ms(b["real_time"], b["time_unit"]) for b in reps]
        target = reps[0].get("target_ms")
        name = re.sub(r"/(min_time|iterations|repeats):[^/]*", "", name)
        yield (name, quantile(times, 0.5),
               quantile(times, 0.99), f"<= {target:g} ms" if target else "", "")
        for key in sorted(k for k in reps[0] if k.endswith(("_ours_ms", "_bare_ms"))):
            vals = [b[key] for b in reps]
            yield (f"{name} {key}", quantile(vals, 0.5), quantile(vals, 0.99), "", "")
        goal = f"<= {reps[0]['target_ratio']:g}" if "target_ratio" in reps[0] else ""
        for key in sorted(k for k in reps[0] if k.endswith("ratio") and k != "target_ratio"):
            vals = [b[key] for b in reps]
            yield (f"{name} {key}", quantile(vals, 0.5), quantile(vals, 0.99), goal, "x")


def main():
    out = Path(sys.argv[1])
    rows = []
    for p in sorted(out.glob("*.json")):
        if p.name != "process.json":
            rows += list(rows_of_bench(p))
    proc = out / "process.json"
    if proc.exists():
        pr = json.loads(proc.read_text())
        a = pr["autoplay"]
        rows.append(("game: launch to first frame (process wall)", pr["launch_wall_ms"]["median"], pr["launch_wall_ms"]["p99"],
                     "<= 300 ms", ""))
        rows.append(("game: first_frame_ms (own figure)", pr["first_frame_ms"]["median"], pr["first_frame_ms"]["p99"], "<= 300 ms", ""))
        rows.append((f"game: autoplay simulation frame ({a['frames']} frames)", a["frame_ms"]["median"], a["frame_ms"]["p99"],
                     "<= 0.5 / 2 ms", ""))
        for level, ms in a["load_ms"].items():
            rows.append((f"game: autoplay load of {level} (with navmesh)", ms, ms, "<= 100 ms", ""))
        rows.append(("game: autoplay peak resident memory", a["peak_rss_mb"], a["peak_rss_mb"], "<= 150 MB", "MB"))
        r = pr["render_ms"]
        if r:
            rows.append(("game: software render 720x1480 (start scene)", r["median"], r["p99"], "<= 10 ms", ""))
        r = pr.get("level_render_ms")
        if r:
            rows.append(("game: level render 720x1480 (autoplay, software)", r["median"], r["p99"], "<= 10 ms", ""))
    width = max(len(r[0]) for r in rows)
    print(f"{'name':<{width}}  {'median':>10}  {'p99':>10}  target")
    for name, med, p99, target, unit in rows:
        u = unit or "ms"
        print(f"{name:<{width}}  {med:>8.3f}{u:>2}  {p99:>8.3f}{u:>2}  {target}")


if __name__ == "__main__":
    main()
