"""Whole-process figures of the game program for tools/bench.sh: launch to first frame and
shutdown (a run of one frame, split where the program writes its --stats file, after its last
frame), the autoplay run of both levels (simulation frame median and p99, level loads, peak
resident memory) and off-screen rendering at 720 x 1480 on the software rasteriser, of the start
scene and of the levels as autoplay plays them (per frame, and the median of each stretch of
1000 frames). AUTOPLAY_FRAMES and RENDER_FRAMES cap the two autoplay runs (0, the default: the
whole play). Writes process.json into the output folder.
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


def frames_arg(var):
    n = int(os.environ.get(var, "0"))
    return ["--frames", str(n)] if n > 0 else []


def stats_of(game, extra, env=None):
    """The run's --stats, its wall time and the part of it after the stats were written."""
    with tempfile.TemporaryDirectory() as d:
        stats = os.path.join(d, "stats.json")
        t0 = time.time_ns()
        subprocess.run([game, "--headless", "--quiet", "--data", d, "--stats", stats] + extra, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, env=env)
        t1 = time.time_ns()
        written = os.stat(stats).st_mtime_ns
        with open(stats) as f:
            return json.load(f), (t1 - t0) / 1e6, (t1 - written) / 1e6


def main():
    game, out = sys.argv[1], sys.argv[2]
    launch, first, shutdown = [], [], []
    for _ in range(LAUNCH_RUNS + 1):
        s, wall, after = stats_of(game, ["--frames", "1"])
        launch.append(wall - after)
        shutdown.append(after)
        first.append(s["first_frame_ms"])
    # The first run warms the file cache.
    launch, first, shutdown = launch[1:], first[1:], shutdown[1:]
    auto, auto_wall, _ = stats_of(game, ["--autoplay"] + frames_arg("AUTOPLAY_FRAMES"))
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    with tempfile.TemporaryDirectory() as cap:
        render, _, _ = stats_of(game, ["--frames", "240", "--capture", cap, "--capture-every", "1000000", "--draw-all", "--size", "720x1480"],
                                env)
    with tempfile.TemporaryDirectory() as cap:
        level, level_wall, _ = stats_of(game, ["--autoplay", "--capture", cap, "--capture-every", "1000000", "--draw-all", "--size", "720x1480"]
                                        + frames_arg("RENDER_FRAMES"), env)
    result = {
        "launch_wall_ms": {"median": statistics.median(launch), "p99": max(launch)},
        "shutdown_ms": {"median": statistics.median(shutdown), "p99": max(shutdown)},
        "first_frame_ms": {"median": statistics.median(first), "p99": max(first)},
        "autoplay": {"frames": auto["frames"], "wall_s": auto_wall / 1000, "frame_ms": auto["frame_ms"],
                     "load_ms": auto["load_ms"], "peak_rss_mb": auto["peak_rss_mb"], "phases_ms": auto["phases_ms"]},
        "peak_rss_children_mb": peak,
        "render_ms": render["phases_ms"].get("render", {}),
        "level_render_ms": level["phases_ms"].get("render", {}),
        "level_render_ms_per_1000_frames": level.get("render_ms_per_1000_frames", []),
        "level_render_frames": level["frames"],
        "level_peak_rss_mb": level["peak_rss_mb"],
        "level_draw_calls": level.get("draw_calls", {}),
        "level_render_wall_ms_per_frame": level_wall / max(level["frames"], 1),
    }
    with open(os.path.join(out, "process.json"), "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
