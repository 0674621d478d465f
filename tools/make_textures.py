#!/usr/bin/env python3
"""Writes the game's small interface and widget textures as PNG files (standard library only).

Run from the repository root: python3 tools/make_textures.py. The files are checked in, so the
build does not need Python.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import smooth, write_pixels as png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "assets" / "textures"


def disc(size, inner=0.0, soft=1.5):
    def px(x, y):
        d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
        r = size / 2 - 1
        a = 1 - smooth(r - soft, r, d)
        if inner > 0:
            a *= smooth(inner - soft, inner, d)
        return 255, 255, 255, int(255 * a)
    return px


def ring_strip(size):
    # Two rings stacked: the bottom half bright (filled), the top half dim (empty); scrolling the
    # texture vertically sweeps the fill across the ring.
    one = disc(size, inner=size * 0.32)
    def px(x, y):
        _, _, _, a = one(x, y % size)
        bright = y >= size  # rows are written top first
        v = 255 if bright else 110
        return v, v, v, a if bright else int(a * 0.6)
    return px


def rounded(w, h, radius):
    def px(x, y):
        cx = min(max(x + 0.5, radius), w - radius)
        cy = min(max(y + 0.5, radius), h - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return 255, 255, 255, int(255 * (1 - smooth(radius - 1.5, radius, d)))
    return px


def icon(kind, size=64):
    base = disc(size)
    def px(x, y):
        r, g, b, a = base(x, y)
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        mark = False
        if kind == "hand":
            mark = abs(u) < 0.08 and -0.25 < v < 0.25 or abs(v) < 0.08 and -0.25 < u < 0.25
        elif kind == "pick":
            mark = abs(u + v) < 0.07 and abs(u - v) < 0.5 or abs(u - v) < 0.07 and -0.3 < u + v < -0.1
        elif kind == "gear":
            ang = math.atan2(v, u)
            rad = 0.22 + 0.06 * (math.cos(ang * 8) > 0)
            mark = math.hypot(u, v) < rad and math.hypot(u, v) > 0.09
        elif kind == "coin":
            mark = 0.12 < math.hypot(u, v) < 0.27 or abs(u) < 0.04 and abs(v) < 0.18
        if mark:
            return 40, 40, 50, a
        return r, g, b, a
    return px


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    png(OUT / "ring.png", 64, 128, ring_strip(64))
    png(OUT / "circle.png", 128, 128, disc(128))
    png(OUT / "knob.png", 96, 96, disc(96))
    png(OUT / "base.png", 192, 192, disc(192, inner=80))
    png(OUT / "panel.png", 128, 64, rounded(128, 64, 24))
    for kind in ("hand", "pick", "gear", "coin"):
        png(OUT / f"icon_{kind}.png", 64, 64, icon(kind))


if __name__ == "__main__":
    main()
