"""Whole-process figures of the game program for tools/bench.sh: launch to first frame (the
process's own wall time from start to exit after one frame, and the program's own figure), the
autoplay run of both levels (simulation frame median and p99, level loads, peak resident memory)
and off-screen rendering at 720 x 1480 on the software rasteriser, of the start scene and of
the levels as autoplay plays them. Writes process.json into the output folder.
Usage: python3 bench/process.py GAME OUTDIR"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

LAUNCH_RUNS = 7


def run(cmd, env=None):
    t0 = time.monotonic()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, env=env)
    return (time.monotonic() - t0) * 1000


def stats_of(game, extra, env=None):
    with tempfile.TemporaryDirectory() as d:
        stats = os.path.join(d, "stats.json")
        wall = run([game, "--headless", "--quiet", "--data", d, "--stats", stats] + extra, env)
        with open(stats) as f:
            return json.load(f), wall


def main():
    game, out = sys.argv[1], sys.argv[2]
    launch, first = [], []
    for _ in range(LAUNCH_RUNS + 1):
        s, wall = stats_of(game, ["--frames", "1"])
        launch.append(wall)
        first.append(s["first_frame_ms"])
    launch, first = launch[1:], first[1:]  # the first run warms the file cache
    auto, auto_wall = stats_of(game, ["--autoplay", "--frames", os.environ.get("AUTOPLAY_FRAMES", "20000")])
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    with tempfile.TemporaryDirectory() as cap:
        render, _ = stats_of(game, ["--frames", "240", "--capture", cap, "--capture-every", "1000000", "--size", "720x1480"], env)
    with tempfile.TemporaryDirectory() as cap:
        level, level_wall = stats_of(game, ["--autoplay", "--frames", os.environ.get("RENDER_FRAMES", "3000"), "--capture", cap,
                                            "--capture-every", "1000000", "--size", "720x1480"], env)
    result = {
        "launch_wall_ms": {"median": statistics.median(launch), "p99": max(launch)},
        "first_frame_ms": {"median": statistics.median(first), "p99": max(first)},
        "autoplay": {"frames": auto["frames"], "wall_s": auto_wall / 1000, "frame_ms": auto["frame_ms"],
                     "load_ms": auto["load_ms"], "peak_rss_mb": auto["peak_rss_mb"], "phases_ms": auto["phases_ms"]},
        "peak_rss_children_mb": peak,
        "render_ms": render["phases_ms"].get("render", {}),
        "level_render_ms": level["phases_ms"].get("render", {}),
        "level_render_wall_ms_per_frame": level_wall / max(level["frames"], 1),
    }
    with open(os.path.join(out, "process.json"), "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
