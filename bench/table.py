"""Prints the table of tools/bench.sh from the benchmarks' JSON output and process.json: name,
median, p99 (over the repetitions, or over frames for the program's own figures) and budget.
With --check it exits 1 when a figure misses its budget or a budgeted figure is missing.
Usage: python3 bench/table.py OUTDIR [--check]"""
import json
import math
import re
import sys
from pathlib import Path

# The budgets, in one place: row name -> (largest median, largest p99); None leaves one side free.
# A benchmark's own target_ms / target_ratio counter is its budget when the row is not listed.
BUDGETS = {
    "BM_StressFrame/1": (1.5, None),
    "stress growth 4x over 1x": (4.8, None),
    "stress growth 16x over 1x, over the bare libraries' own": (1.2, None),
    "BM_StressPartsOursVsBare/1 crowd_ratio": (1.1, None),
    "BM_StressPartsOursVsBare/16 crowd_ratio": (1.2, None),
    "BM_StressPartsOursVsBare/1 step_ratio": (1.2, None),
    "BM_StressPartsOursVsBare/16 step_ratio": (1.25, None),
    "BM_ReloadLevel1": (20, None),
    "BM_ReloadLevel2": (20, None),
    "game: level render draw calls (median / max)": (None, 120),
    "game: launch to first frame (process wall)": (150, None),
    "game: launch to the first window swap (process wall, Xvfb)": (200, None),
    "game: autoplay simulation frame": (0.25, 0.75),
    "game: autoplay peak resident memory": (50, None),
    "game: level render 720x1480 (autoplay, software)": (6, 12),
    "game: level render, slowest 1000-frame stretch (median)": (10, None),
    "game: rendered play peak resident memory": (150, None),
}
# Figures that must not fall below a least value: the fight of the stress scenes keeps going in
# every repetition (about 50 projectiles in the air at 1x; a repetition with half of that has
# lost its shooters).
FLOORS = {f"BM_StressFrame/{s} projectiles, fewest in a repetition": 24 * s for s in (1, 4, 16)}
# Rows that are there to be read, not held to anything.
FREE = ("BM_StressPartsOursVsBare/16 query_ratio", "BM_StressPartsOursVsBare/16 step_call_ratio")


def quantile(xs, q):
    xs = sorted(xs)
    if not xs:
        return math.nan
    k = (len(xs) - 1) * q
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[unit]


class Rows:
    def __init__(self):
        self.rows = []  # name, median, p99, budget (median, p99) or None, unit

    def add(self, name, med, p99, own_budget=None, unit="ms"):
        budget = BUDGETS.get(name, own_budget)
        if name in FREE:
            budget = None
        self.rows.append((name, med, p99, budget, unit))

    def median(self, name):
        return next((r[1] for r in self.rows if r[0] == name), math.nan)


def bench_rows(path, rows, reps_by_name):
    data = json.loads(path.read_text())
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"], []).append(b)
    for name, reps in runs.items():
        name = re.sub(r"/(min_time|iterations|repeats):[^/]*|/manual_time", "", name)
        reps_by_name[name] = reps
        times = [to_ms(b["real_time"], b["time_unit"]) for b in reps]
        target = reps[0].get("target_ms")
        rows.add(name, quantile(times, 0.5), quantile(times, 0.99), (target, None) if target else None)
        for key in sorted(k for k in reps[0] if k.endswith(("_ours_ms", "_bare_ms")) or k in ("projectiles", "draw_calls", "agents", "crowd_agents")):
            vals = [b[key] for b in reps]
            unit = "ms" if key.endswith("_ms") else ""
            rows.add(f"{name} {key}", quantile(vals, 0.5), quantile(vals, 0.99), unit=unit)
            if key == "projectiles":
                rows.add(f"{name} {key}, fewest in a repetition", min(vals), min(vals), unit=unit)
        goal = (reps[0]["target_ratio"], None) if "target_ratio" in reps[0] else None
        for key in sorted(k for k in reps[0] if k.endswith("ratio") and k != "target_ratio"):
            vals = [b[key] for b in reps]
            rows.add(f"{name} {key}", quantile(vals, 0.5), quantile(vals, 0.99), goal, "x")


def growth_rows(rows, reps_by_name):
    one, four, sixteen = (rows.median(f"BM_StressFrame/{s}") for s in (1, 4, 16))
    rows.add("stress growth 4x over 1x", four / one, four / one, unit="x")
    # The bare libraries' own growth on the same bodies: their step, queries and crowd update.
    bare = {}
    for s in (1, 16):
        reps = reps_by_name.get(f"BM_StressPartsOursVsBare/{s}", [])
        bare[s] = quantile([sum(b.get(k, 0) for k in ("step_bare_ms", "query_bare_ms", "crowd_bare_ms")) for b in reps], 0.5)
    if bare[1] and bare[1] > 0 and not math.isnan(bare[16]):
        ratio = (sixteen / one) / (bare[16] / bare[1])
        rows.add("stress growth 16x over 1x", sixteen / one, sixteen / one, unit="x")
        rows.add("bare libraries' growth 16x over 1x", bare[16] / bare[1], bare[16] / bare[1], unit="x")
        rows.add("stress growth 16x over 1x, over the bare libraries' own", ratio, ratio, unit="x")


def process_rows(pr, rows):
    a = pr["autoplay"]
    rows.add("game: launch to first frame (process wall)", pr["launch_wall_ms"]["median"], pr["launch_wall_ms"]["p99"])
    rows.add("game: first_frame_ms (own figure)", pr["first_frame_ms"]["median"], pr["first_frame_ms"]["p99"])
    if "window_launch_ms" in pr:
        w = pr["window_launch_ms"]
        rows.add("game: launch to the first window swap (process wall, Xvfb)", w["median"], w["p99"])
    if "shutdown_ms" in pr:
        rows.add("game: shutdown after the last frame", pr["shutdown_ms"]["median"], pr["shutdown_ms"]["p99"])
    rows.add(f"game: autoplay simulation frame ({a['frames']} frames)", a["frame_ms"]["median"], a["frame_ms"]["p99"])
    for level, ms in a["load_ms"].items():
        rows.add(f"game: autoplay load of {level} (with navmesh)", ms, ms)
    rows.add("game: autoplay peak resident memory", a["peak_rss_mb"], a["peak_rss_mb"], unit="MB")
    r = pr.get("render_ms")
    if r:
        rows.add("game: software render 720x1480 (start scene)", r["median"], r["p99"])
    r = pr.get("level_render_ms")
    if r:
        rows.add("game: level render 720x1480 (autoplay, software)", r["median"], r["p99"])
        stretches = pr.get("level_render_ms_per_1000_frames") or [math.nan]
        rows.add("game: level render, slowest 1000-frame stretch (median)", max(stretches), max(stretches))
        rows.add("game: rendered play peak resident memory", pr["level_peak_rss_mb"], pr["level_peak_rss_mb"], unit="MB")
        if "rasteriser_rss_mb" in pr:
            # The software rasteriser's own code and data: an empty scene drawn, less it not drawn.
            own = pr["rasteriser_rss_mb"]
            rows.add("game: the rasteriser's own resident memory (empty scene)", own, own, unit="MB")
            rest = pr["level_peak_rss_mb"] - own
            rows.add("game: rendered play peak resident memory, less the rasteriser's own", rest, rest, unit="MB")
        calls = pr.get("level_draw_calls") or {"median": math.nan, "max": math.nan}
        rows.add("game: level render draw calls (median / max)", calls["median"], calls["max"], unit="")


def main():
    out = Path(sys.argv[1])
    check = "--check" in sys.argv[2:]
    rows = Rows()
    reps_by_name = {}
    for p in sorted(out.glob("*.json")):
        if p.name != "process.json":
            bench_rows(p, rows, reps_by_name)
    growth_rows(rows, reps_by_name)
    proc = out / "process.json"
    if proc.exists():
        process_rows(json.loads(proc.read_text()), rows)
    # The autoplay frame's name carries the frame count; its budget goes by the plain name.
    listed = {r[0] for r in rows.rows}
    misses = []
    for name in list(BUDGETS) + list(FLOORS):
        if name not in listed and not any(r[0].startswith(name + " (") for r in rows.rows):
            misses.append(f"{name}: no figure")
    width = max(len(r[0]) for r in rows.rows)
    print(f"{'name':<{width}}  {'median':>10}  {'p99':>10}  budget")
    for name, med, p99, budget, unit in rows.rows:
        plain = re.sub(r" \(\d+ frames\)$", "", name)
        if budget is None and plain in BUDGETS:
            budget = BUDGETS[plain]
        text, verdict = "", ""
        if plain in FLOORS:
            text = f">= {FLOORS[plain]:g}"
            verdict = "ok" if med >= FLOORS[plain] else "MISS"
            if verdict == "MISS":
                misses.append(f"{name}: {med:.3f}, at least {FLOORS[plain]:g} wanted")
        elif budget:
            bm, bp = budget
            text = " / ".join(f"<= {b:g}" if b is not None else "-" for b in (bm, bp)) + ("" if unit == "ms" else f" {unit}")
            bad = (bm is not None and not med <= bm) or (bp is not None and not p99 <= bp)
            verdict = "MISS" if bad else "ok"
            if bad:
                misses.append(f"{name}: {med:.3f} / {p99:.3f}, budget {text}")
        u = unit or " "
        print(f"{name:<{width}}  {med:>8.3f}{u:>2}  {p99:>8.3f}{u:>2}  {text}  {verdict}")
    if misses:
        print("\nmissed budgets:\n  " + "\n  ".join(misses), file=sys.stderr)
    if check and misses:
        sys.exit(1)


if __name__ == "__main__":
    main()
