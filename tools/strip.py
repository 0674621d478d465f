#!/usr/bin/env python3
"""Puts captured frames side by side, shrunk by a whole factor, into one PNG (the README's
pictures): tools/strip.py OUT.png FACTOR FRAME.png...

Only the standard library: the frames are the game's own captures (8-bit RGB or RGBA)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pngfile  # noqa: E402


def read_png(path):
    w, h, bpp, rows = pngfile.read(path)
    return [[tuple(line[x * bpp:x * bpp + 3]) for x in range(w)] for line in rows]


def shrink(rows, k):
    h, w = len(rows) // k, len(rows[0]) // k
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            s = [0, 0, 0]
            for dy in range(k):
                for dx in range(k):
                    p = rows[y * k + dy][x * k + dx]
                    s[0] += p[0]
                    s[1] += p[1]
                    s[2] += p[2]
            line.append(tuple(v // (k * k) for v in s))
        out.append(line)
    return out


def write_png(path, rows):
    pngfile.write(path, [bytes(v for p in line for v in p) for line in rows])


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, k, frames = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    pictures = [shrink(read_png(f), k) for f in frames]
    gap = [(255, 255, 255)] * 6
    rows = []
    for y in range(min(len(p) for p in pictures)):
        line = []
        for i, p in enumerate(pictures):
            line += (gap if i else []) + p[y]
        rows.append(line)
    write_png(out, rows)


if __name__ == "__main__":
    main()
