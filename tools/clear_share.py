#!/usr/bin/env python3
"""The share of each captured frame that is the clear colour, by room of the bot's run.

    game --headless --autoplay --events EV --capture DIR --capture-every K
    python3 tools/clear_share.py DIR EV

Frames are told to rooms by the design events (a room's frames end at its clear event).
Prints, per level and room, the median and the largest share; exits 1 when a room's largest
share is above --limit (default 0.15).
"""
import argparse
import json
import re
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import read as read_png  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


def share(path, clear):
    """Open sky is drawn as a gradient from the clear colour at the top of the screen to the same
    colour 45 % towards white at the bottom; a pixel within 3/255 of its row's sky is sky."""
    w, h, bpp, rows = read_png(path)
    top = [c * 255 for c in clear[:3]]
    bottom = [c + (255 - c) * 0.45 for c in top]
    n = 0
    for y, line in enumerate(rows):
        v = 1 - (y + 0.5) / h
        t = v * v * (3 - 2 * v)
        r0, g0, b0 = (round(b + (a - b) * t) for a, b in zip(top, bottom))
        for x in range(0, w * bpp, bpp):
            if abs(line[x] - r0) <= 3 and abs(line[x + 1] - g0) <= 3 and abs(line[x + 2] - b0) <= 3:
                n += 1
    return n / (w * h)


def clear_colour(scene):
    doc = json.loads((ROOT / "assets" / scene).read_text())

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "Camera" and c.get("main"):
                return c["clear_color"]
        for ch in o.get("children", []):
            found = walk(ch)
            if found:
                return found
        return None

    for o in doc["objects"]:
        found = walk(o)
        if found:
            return found
    raise SystemExit(f"{scene}: no main camera")


def room_marks(events):
    """{(level, room): (first frame, end frame)} of the bot's run, from its design events; the
    closing flight after a level's last room is left out."""
    marks = []
    for line in Path(events).read_text().splitlines():
        e = json.loads(line)
        if m := re.fullmatch(r"L(\d+)_start:\d+", e["id"]):
            marks.append((e["frame"], int(m[1]), 1))
        elif m := re.fullmatch(r"L(\d+)c(\d+):\d+", e["id"]):
            marks.append((e["frame"], int(m[1]), int(m[2]) + 1))
        elif m := re.fullmatch(r"L(\d+)_finish:\d+", e["id"]):
            marks.append((e["frame"], int(m[1]), None))
    spans = {}
    for (f, level, room), nxt in zip(marks, marks[1:]):
        # A span that ends at the level's finish is the closing flight, not a room.
        if room is not None and level < 2 and nxt[1] == level and nxt[2] is not None:
            spans[(level, room)] = (f, nxt[0])
    return spans


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("captures")
    ap.add_argument("events")
    ap.add_argument("--limit", type=float, default=0.15)
    args = ap.parse_args()
    scenes = json.loads((ROOT / "assets" / "build.json").read_text())["scenes"][2:]
    spans = room_marks(args.events)
    by_room = {}
    for png in sorted(Path(args.captures).glob("frame_*.png")):
        frame = int(re.search(r"(\d+)", png.stem)[1])
        for (level, room), (start, end) in spans.items():
            if start <= frame < end:
                scene = scenes[level % len(scenes)]
                by_room.setdefault((level, room), []).append(share(png, clear_colour(scene)))
    worst = 0
    for (level, room), s in sorted(by_room.items()):
        worst = max(worst, max(s))
        print(f"level {level + 1} room {room}: {len(s)} frames, median {statistics.median(s):.1%}, largest {max(s):.1%}")
    sys.exit(1 if worst > args.limit else 0)


if __name__ == "__main__":
    main()
