#!/usr/bin/env python3
"""Puts captured frames side by side, shrunk by a whole factor, into one PNG (the README's
pictures): tools/strip.py OUT.png FACTOR FRAME.png...

Only the standard library: the frames are the game's own captures (8-bit RGB or RGBA)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: needs 8-bit RGB or RGBA, has depth {depth} colour type {colour}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        f, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                cur[i] = (cur[i] + a) & 255
            elif f == 2:
                cur[i] = (cur[i] + b) & 255
            elif f == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * channels:x * channels + 3]) for x in range(width)])
        prev = cur
    return rows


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
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in line for v in p) for line in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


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
