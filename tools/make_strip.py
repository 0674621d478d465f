#!/usr/bin/env python3
"""The README's capture strip: one frame of every room of both levels from a capture run of the
bot, side by side, each a third of its size.

    game --headless --autoplay --events EV --capture DIR --capture-every K
    python3 tools/make_strip.py DIR EV docs/shots/autoplay.png

For each room it takes the capture nearest the middle of the room's play (between the design
events that open and close it).
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from clear_share import read_png, room_marks  # noqa: E402
from pngfile import write as write_png  # noqa: E402

SHRINK = 3


def shrunk(path):
    w, h, bpp, rows = read_png(path)
    out = []
    for y in range(SHRINK // 2, h, SHRINK):
        line = rows[y]
        out.append(bytes(b for x in range(SHRINK // 2, w, SHRINK) for b in line[x * bpp:x * bpp + 3]))
    return out


def main():
    caps, events, out = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    spans = room_marks(events)
    frames = sorted((int(p.stem.split("_")[1]), p) for p in caps.glob("frame_*.png"))
    tiles = []
    for (level, room), (start, end) in sorted(spans.items()):
        mid = (start + end) / 2
        inside = [(abs(f - mid), p) for f, p in frames if start <= f < end]
        if inside:
            tiles.append(shrunk(min(inside)[1]))
    gap = b"\xff\xff\xff" * 4
    rows = [gap.join(t[y] for t in tiles) for y in range(min(len(t) for t in tiles))]
    write_png(out, rows)
    print(f"{out}: {len(tiles)} rooms")


if __name__ == "__main__":
    main()
