"""Whole-process figures of the game program for tools/bench.sh: launch to first frame and
shutdown (a run of one frame, split where the program writes its --stats file, after its last
frame), the autoplay run of both levels (simulation frame median and p99, level loads, peak
resident memory) and off-screen rendering at 720 x 1480 on the software rasteriser, of the start
scene and of the levels as autoplay plays them (per frame, and the median of each stretch of
1000 frames), the software rasteriser's own resident memory (an empty scene drawn, less the same
run without drawing) and, where Xvfb is installed, launch to the first swap of a real window.
AUTOPLAY_FRAMES and RENDER_FRAMES cap the two autoplay runs (0, the default: the whole play).
Writes process.json into the output folder.
Usage: python3 bench/process.py GAME OUTDIR"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LAUNCH_RUNS = 7


def frames_arg(var):
    n = int(os.environ.get(var, "0"))
    return ["--frames", str(n)] if n > 0 else []


def stats_of(game, extra, env=None, headless=True):
    """The run's --stats, its wall time and the part of it after the stats were written."""
    with tempfile.TemporaryDirectory() as d:
        stats = os.path.join(d, "stats.json")
        t0 = time.time_ns()
        mode = ["--headless"] if headless else []
        subprocess.run([game] + mode + ["--quiet", "--data", d, "--stats", stats] + extra, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, env=env)
        t1 = time.time_ns()
        written = os.stat(stats).st_mtime_ns
        with open(stats) as f:
            return json.load(f), (t1 - t0) / 1e6, (t1 - written) / 1e6


def launches(game, extra, env=None, headless=True):
    """Launch (process start to the stats written after the one frame) and shutdown of runs of
    one frame, the first run left out: it warms the file cache."""
    launch, first, shutdown = [], [], []
    for _ in range(LAUNCH_RUNS + 1):
        s, wall, after = stats_of(game, ["--frames", "1"] + extra, env, headless)
        launch.append(wall - after)
        shutdown.append(after)
        first.append(s["first_frame_ms"])
    return launch[1:], first[1:], shutdown[1:]


def window_launch(game):
    """Launch to the first swap of a window on a virtual display, started once for all runs (the
    display's own start is not the game's); None without Xvfb."""
    if not shutil.which("Xvfb"):
        return None
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x1600x24", "-nolisten", "tcp"],
                            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    try:
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            return None
        env = dict(os.environ, DISPLAY=":" + display, LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("WAYLAND_DISPLAY", None)
        launch, _, _ = launches(game, ["--size", "720x1480"], env, headless=False)
        return launch
    finally:
        xvfb.terminate()
        xvfb.wait()


def empty_scene_rss(game, draw):
    """Peak resident memory of two frames of an empty scene, drawn at 720 x 1480 or not."""
    with tempfile.TemporaryDirectory() as d:
        scene = os.path.join(d, "empty.json")
        with open(scene, "w") as f:
            f.write('{"objects": []}')
        extra = ["--capture", d, "--capture-every", "1", "--size", "720x1480"] if draw else []
        s, _, _ = stats_of(game, ["--scene", scene, "--frames", "2"] + extra, dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1"))
        return s["peak_rss_mb"]


def main():
    game, out = sys.argv[1], sys.argv[2]
    launch, first, shutdown = launches(game, [])
    auto, auto_wall, _ = stats_of(game, ["--autoplay"] + frames_arg("AUTOPLAY_FRAMES"))
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    window = window_launch(game)
    rasteriser_mb = empty_scene_rss(game, True) - empty_scene_rss(game, False)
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
        "rasteriser_rss_mb": rasteriser_mb,
    }
    if window:
        result["window_launch_ms"] = {"median": statistics.median(window), "p99": max(window)}
    with open(os.path.join(out, "process.json"), "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
