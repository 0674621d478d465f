#!/usr/bin/env python3
"""Draws the web page's home-screen icons: a yellow crane hook over a stack of crates on the
game's sky blue. Writes icon-192.png and icon-512.png into the folder given (the web build's).
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from pngfile import smooth, write_pixels as png  # noqa: E402

SKY_TOP, SKY_BOTTOM = (86, 170, 235), (180, 222, 250)
CRATE, CRATE_EDGE, HOOK = (214, 140, 60), (150, 90, 35), (250, 200, 40)


def icon(size):
    def inside_rect(u, v, x0, y0, x1, y1):
        return x0 <= u <= x1 and y0 <= v <= y1

    def px(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        sky = tuple(int(a + (b - a) * v) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        crates = [(0.22, 0.62, 0.48, 0.88), (0.52, 0.62, 0.78, 0.88), (0.37, 0.36, 0.63, 0.62)]
        for c in crates:
            if inside_rect(u, v, *c):
                edge = min(u - c[0], c[2] - u, v - c[1], c[3] - v) < 0.025
                return (*(CRATE_EDGE if edge else CRATE), 255)
        if inside_rect(u, v, 0.485, 0.06, 0.515, 0.26) or inside_rect(u, v, 0.12, 0.06, 0.88, 0.1):
            return (*HOOK, 255)
        d = ((u - 0.5) ** 2 + (v - 0.3) ** 2) ** 0.5
        ring = 1 - smooth(0.0, 0.012, abs(d - 0.045))
        if ring > 0 and v > 0.28:
            return (*[int(s + (h - s) * ring) for s, h in zip(sky, HOOK)], 255)
        return (*sky, 255)

    return px


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        png(out / f"icon-{size}.png", size, size, icon(size))


if __name__ == "__main__":
    main()
