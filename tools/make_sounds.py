#!/usr/bin/env python3
"""Writes the game's sound effects into assets/sounds/ as 16-bit mono WAV files.

Standard library only, and deterministic (fixed noise seeds), so running it again gives the
same files. Every sound is scaled to a peak of -6 dBFS. One-shots start and end at silence so
they never click; the two loops (crane, engine) use only whole cycles per file so the seam is
smooth.

    python3 tools/make_sounds.py [output folder]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
PEAK = 10 ** (-6 / 20)  # -6 dBFS
EDGE = 0.004  # seconds of fade at both ends of a one-shot


def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def env(n, attack, decay_rate, release=0.0):
    """Attack ramp, then exponential decay (per second), then a linear release at the end."""
    a = max(1, frames(attack))
    r = frames(release)
    out = []
    for i in range(n):
        t = i / RATE
        e = (i / a) if i < a else math.exp(-decay_rate * (t - attack))
        if r and i >= n - r:
            e *= (n - i) / r
        out.append(e)
    return out


def tone(freq, seconds, harmonics=(1.0,), start_phase=0.0):
    """A sum of harmonics; `freq` may be a function of time for slides."""
    n = frames(seconds)
    out = []
    phase = start_phase
    for i in range(n):
        f = freq(i / RATE) if callable(freq) else freq
        phase += 2 * math.pi * f / RATE
        out.append(sum(h * math.sin((k + 1) * phase) for k, h in enumerate(harmonics)))
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(frames(seconds))]


def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` in Hz, or a function of time."""
    out, y = [], 0.0
    for i, v in enumerate(x):
        c = cutoff(i / RATE) if callable(cutoff) else cutoff
        k = 1 - math.exp(-2 * math.pi * c / RATE)
        y += k * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def place(into, part, at):
    start = frames(at)
    need = start + len(part)
    if len(into) < need:
        into.extend([0.0] * (need - len(into)))
    for i, v in enumerate(part):
        into[start + i] += v
    return into


def note(freq, seconds, decay, harmonics=(1.0, 0.3, 0.1)):
    n = frames(seconds)
    return mul(tone(freq, seconds, harmonics), env(n, 0.005, decay, release=0.03))


def finish(x, loop=False):
    if not loop:
        edge = frames(EDGE)
        for i in range(min(edge, len(x))):
            g = i / edge
            x[i] *= g
            x[-1 - i] *= g
    top = max(abs(v) for v in x) or 1.0
    return [v * PEAK / top for v in x]


def pop():
    s = 0.14
    body = tone(lambda t: 380 + 3800 * t, s, (1.0, 0.2))
    return mul(body, env(len(body), 0.004, 28, release=0.02))


def coin():
    out = note(988, 0.09, 20, (1.0, 0.35, 0.15))
    return place(out, note(1319, 0.35, 9, (1.0, 0.35, 0.15)), 0.07)


def click():
    s = 0.045
    body = tone(1600, s, (1.0, 0.2))
    tick = lowpass(noise(s, 3), 5000)
    return mul(mix(body, [0.5 * v for v in tick]), env(frames(s), 0.001, 110))


def whoosh():
    s = 0.65
    n = frames(s)
    air = lowpass(noise(s, 4), lambda t: 300 + 2600 * math.sin(math.pi * t / s))
    shape = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return mul(air, shape)


def build():
    s = 0.28
    thump = mul(tone(lambda t: 90 + 140 * math.exp(-t * 30), s), env(frames(s), 0.002, 16))
    knock = mul(lowpass(noise(0.05, 5), 2500), env(frames(0.05), 0.001, 70))
    ring = note(660, 0.2, 25, (1.0, 0.4))
    out = mix(thump, [0.6 * v for v in knock])
    return place(out, [0.25 * v for v in ring], 0.01)


def win():
    out = []
    for k, f in enumerate((523.25, 659.25, 783.99)):
        place(out, note(f, 0.2, 12), 0.1 * k)
    place(out, note(1046.5, 0.55, 5), 0.3)
    return out


def lose():
    out = []
    for k, f in enumerate((392.0, 329.63, 261.63)):
        place(out, note(f, 0.3, 8, (1.0, 0.25)), 0.18 * k)
    slide = tone(lambda t: 220 * math.exp(-t * 1.2), 0.5, (1.0, 0.25))
    return place(out, mul(slide, env(len(slide), 0.01, 4, release=0.2)), 0.54)


def hit():
    s = 0.16
    crack = mul(lowpass(noise(s, 6), 3000), env(frames(s), 0.001, 40))
    body = mul(tone(lambda t: 160 - 200 * t, s), env(frames(s), 0.002, 22))
    return mix([0.7 * v for v in crack], body)


def shot():
    s = 0.22
    puff = mul(lowpass(noise(s, 7), lambda t: 2400 * math.exp(-t * 12) + 200), env(frames(s), 0.001, 24))
    thump = mul(tone(lambda t: 110 * math.exp(-t * 4), s), env(frames(s), 0.002, 28))
    return mix(puff, [0.8 * v for v in thump])


def crane():
    # Whole cycles per second everywhere, so the one-second file loops without a seam.
    s = 1.0
    n = frames(s)
    hum = tone(100, s, (1.0, 0.5, 0.3, 0.15, 0.08))
    whine = tone(600, s)
    wobble = [0.8 + 0.2 * math.sin(2 * math.pi * 6 * i / RATE) for i in range(n)]
    return mul(mix(hum, [0.12 * v for v in whine]), wobble)


def fuel():
    s = 1.0
    rng = random.Random(8)
    out = silence(s)
    t = 0.02
    while t < s - 0.12:
        f0 = rng.uniform(350, 700)
        d = rng.uniform(0.04, 0.09)
        bubble = mul(tone(lambda u, f0=f0: f0 * (1 + 6 * u), d), env(frames(d), 0.003, 45, release=0.01))
        place(out, [rng.uniform(0.5, 1.0) * v for v in bubble], t)
        t += rng.uniform(0.03, 0.07)
    bed = lowpass(noise(s, 9), 400)
    out = mix(out[: frames(s)], [0.3 * v for v in bed])
    n = len(out)
    return mul(out, [min(1.0, i / frames(0.05), (n - i) / frames(0.1)) for i in range(n)])


def paint():
    s = 0.6
    n = frames(s)
    hiss = lowpass(highpass(noise(s, 10), 2500), 9000)
    return mul(hiss, [min(1.0, i / frames(0.03), (n - i) / frames(0.12)) for i in range(n)])


def mine():
    s = 0.3
    n = frames(s)
    crack = mul(highpass(noise(0.04, 11), 1500), env(frames(0.04), 0.0005, 90))
    ring = mix(*(mul(tone(f, s), env(n, 0.001, d)) for f, d in ((2150, 22), (3420, 30), (5230, 40))))
    return mix(crack, [0.5 * v for v in ring])


def engine():
    # 50 Hz firing with harmonics, every partial a whole number of cycles per second.
    s = 1.0
    n = frames(s)
    rumble = tone(50, s, (1.0, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08))
    pulse = [0.75 + 0.25 * math.sin(2 * math.pi * 25 * i / RATE) for i in range(n)]
    # Filtered over two copies and the second kept, so the filter has settled at the seam.
    smooth = lowpass(rumble + rumble, 900)[n:]
    return mul(smooth, pulse)


def step():
    s = 0.12
    n = frames(s)
    scuff = mul(lowpass(noise(s, 12), 1200), env(n, 0.002, 45))
    thud = mul(tone(lambda t: 120 - 250 * t, s), env(n, 0.002, 35))
    return mix([0.8 * v for v in scuff], thud)


SOUNDS = {
    "pop": (pop, False),
    "coin": (coin, False),
    "click": (click, False),
    "whoosh": (whoosh, False),
    "build": (build, False),
    "win": (win, False),
    "lose": (lose, False),
    "hit": (hit, False),
    "shot": (shot, False),
    "crane": (crane, True),
    "fuel": (fuel, False),
    "paint": (paint, False),
    "mine": (mine, False),
    "engine": (engine, True),
    "step": (step, False),
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        data = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v * 32767))))) for v in samples)
        w.writeframes(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, (make, loop) in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, finish(make(), loop))
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
