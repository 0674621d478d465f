#!/usr/bin/env python3
"""Writes the game's sound effects into assets/sounds/ as 16-bit mono WAV files.

Standard library only, and deterministic (fixed noise seeds), so running it again gives the
same files. Every sound is scaled to a peak of -6 dBFS. One-shots start and end at silence so
they never click; the two loops (crane, engine) use only whole cycles per file so the seam is
smooth.

    python3 tools/make_sounds.py [output folder [names...]]

With no arguments it also writes the sound templates of the hub's slots (assets/templates).
"""
import json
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


# The hub's sound slots that the table of moments leaves free still get sounds of their own, so
# a slot played by mistake is told apart by ear.
def tick():
    s = 0.05
    body = mul(tone(2400, s, (1.0, 0.3)), env(frames(s), 0.0005, 140))
    return mix(body, [0.4 * v for v in mul(highpass(noise(s, 21), 4000), env(frames(s), 0.0005, 200))])


def blip():
    s = 0.09
    return mul(tone(lambda t: 700 + 5000 * t, s, (1.0, 0.15)), env(frames(s), 0.003, 30, release=0.02))


def swish():
    s = 0.22
    n = frames(s)
    air = lowpass(highpass(noise(s, 22), 900), lambda t: 1500 + 5000 * t / s)
    return mul(air, [math.sin(math.pi * i / n) ** 1.5 for i in range(n)])


def tap():
    s = 0.1
    return mul(tone(lambda t: 220 - 400 * t, s, (1.0, 0.4, 0.1)), env(frames(s), 0.001, 55))


def chirp():
    out = []
    for k in range(3):
        d = 0.05
        place(out, mul(tone(lambda t: 2600 + 9000 * t, d), env(frames(d), 0.003, 50, release=0.01)), 0.07 * k)
    return out


def knock():
    out = []
    for k in range(2):
        d = 0.08
        wood = mul(mix(tone(lambda t: 480 - 900 * t, d, (1.0, 0.5)), lowpass(noise(d, 23 + k), 2200)),
                   env(frames(d), 0.001, 70))
        place(out, wood, 0.11 * k)
    return out


def dress():
    """An outfit put on: a cloth rustle, then a bright two-note chime going up."""
    s = 0.25
    rustle = mul(lowpass(highpass(noise(s, 24), 1200), 4500), env(frames(s), 0.02, 14))
    out = [0.6 * v for v in rustle]
    place(out, note(784, 0.18, 14, (1.0, 0.5, 0.25)), 0.08)
    return place(out, note(1175, 0.45, 7, (1.0, 0.5, 0.25)), 0.2)


def ding():
    return note(1760, 0.8, 4.5, (1.0, 0.0, 0.35, 0.0, 0.12))


def bloop():
    s = 0.2
    return mul(tone(lambda t: 900 * math.exp(-t * 9) + 140, s, (1.0, 0.2)), env(frames(s), 0.004, 18, release=0.03))


def jewel():
    """A jewel picked up: a quick sparkling run up a major chord, with a shimmer on top."""
    out = []
    for k, f in enumerate((1319, 1568, 1976, 2637)):
        place(out, note(f, 0.3, 11, (1.0, 0.2, 0.4)), 0.045 * k)
    shimmer = mul(highpass(noise(0.5, 25), 6000), env(frames(0.5), 0.05, 8))
    return place(out, [0.15 * v for v in shimmer], 0.1)


def hook():
    """The crane's hook catches: a metal clank that rings."""
    s = 0.5
    n = frames(s)
    clank = mul(highpass(noise(0.03, 26), 800), env(frames(0.03), 0.0005, 120))
    ring = mix(*(mul(tone(f, s), env(n, 0.001, d)) for f, d in ((740, 9), (1113, 12), (1660, 16))))
    return mix(clank, [0.45 * v for v in ring])


def place_down():
    """A piece set down on its base: a heavy thud with a short rattle."""
    s = 0.4
    thud = mul(tone(lambda t: 70 + 90 * math.exp(-t * 25), s, (1.0, 0.5)), env(frames(s), 0.002, 10))
    rattle = mul(lowpass(noise(0.12, 27), 1800), env(frames(0.12), 0.001, 35))
    return place(thud, [0.5 * v for v in rattle], 0.02)


def lever():
    s = 0.07
    return mul(mix(tone(900, s, (1.0, 0.6, 0.3)), highpass(noise(s, 28), 2000)), env(frames(s), 0.0005, 90))


def fanfare():
    """The victory: a short brass-like call up a major chord and a held top note."""
    out = []
    brass = (1.0, 0.7, 0.5, 0.35, 0.2)
    for k, (f, d) in enumerate(((392, 0.16), (523.25, 0.16), (659.25, 0.16), (783.99, 0.7))):
        place(out, mul(tone(f, d + 0.25, brass), env(frames(d + 0.25), 0.02, 2.5, release=0.2)), 0.17 * k)
    for f in (261.63, 392):
        place(out, [0.35 * v for v in mul(tone(f, 1.0, brass), env(frames(1.0), 0.05, 2, release=0.4))], 0.51)
    return out


# Music and ambience loop for the whole level: everything is laid out on a whole number of beats
# and the sound that rings past the end is folded back onto the start, so the seam is smooth.
BPM = 96
BEAT = 60 / BPM


def folded(length, parts):
    n = frames(length)
    out = [0.0] * n
    for part, at in parts:
        start = frames(at)
        for i, v in enumerate(part):
            out[(start + i) % n] += v
    return out


def hz(semitones_from_a4):
    return 440 * 2 ** (semitones_from_a4 / 12)


def music(chords, melody, bars=8, pluck=(1.0, 0.45, 0.2, 0.1)):
    """Soft pads on each bar's chord and a plucked melody over them; chords and melody are
    semitones from A4, the melody one (beat, semitone) per note."""
    length = bars * 4 * BEAT
    parts = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for st in chord:
            d = 4 * BEAT
            pad = mul(tone(hz(st - 12), d, (1.0, 0.3, 0.12)), env(frames(d), 0.4, 0.6, release=0.5))
            parts.append(([0.16 * v for v in pad], bar * 4 * BEAT))
        bass = mul(tone(hz(chord[0] - 24), 2 * BEAT, (1.0, 0.5, 0.2)), env(frames(2 * BEAT), 0.01, 2.5, release=0.1))
        parts.append(([0.35 * v for v in bass], bar * 4 * BEAT))
        parts.append(([0.25 * v for v in bass], bar * 4 * BEAT + 2 * BEAT))
    for beat, st in melody:
        d = 0.9
        parts.append(([0.4 * v for v in mul(tone(hz(st), d, pluck), env(frames(d), 0.004, 5, release=0.2))], beat * BEAT))
    return folded(length, parts)


def music_town():
    # C major, bright: C, G, A minor, F, twice over, a walking tune on top.
    c, g, am, f = (3, 7, 10), (-2, 2, 5), (0, 3, 7), (-4, 0, 3)
    tune = [(0, 15), (1, 19), (2, 22), (3, 19), (4, 14), (5, 17), (6, 22), (7, 17), (8, 12), (9, 15),
            (10, 19), (11, 24), (12, 15), (13, 12), (14, 10), (15, 8)]
    return music([c, g, am, f], tune + [(b + 16, st) for b, st in tune[:12]] + [(28, 15), (30, 10)])


def music_harbour():
    # A swaying tune in D minor / F major, a little slower in feel (notes on every other beat).
    dm, bb, f, c = (5, 8, 12), (1, 5, 8), (-4, 0, 3), (3, 7, 10)
    tune = [(0, 17), (2, 20), (3, 17), (4, 13), (6, 12), (8, 17), (10, 24), (11, 22), (12, 20), (14, 17),
            (16, 13), (18, 17), (19, 20), (20, 24), (22, 20), (24, 17), (26, 15), (28, 13), (30, 12)]
    return music([dm, bb, f, c], tune, pluck=(1.0, 0.2, 0.3, 0.05))


def ambience_town(length=8 * 4 * BEAT):
    """A light breeze and now and then a bird."""
    rng = random.Random(31)
    breeze = lowpass(noise(length + 1, 32), lambda t: 350 + 150 * math.sin(2 * math.pi * t / length))
    parts = [([0.5 * v for v in breeze], 0)]
    t = 0.6
    while t < length - 0.5:
        f0 = rng.uniform(3000, 4200)
        for k in range(rng.randint(2, 4)):
            d = rng.uniform(0.05, 0.09)
            tweet = mul(tone(lambda u, f0=f0: f0 * (1 + 0.35 * math.sin(40 * u)), d), env(frames(d), 0.005, 30, release=0.02))
            parts.append(([0.25 * v for v in tweet], t + 0.11 * k))
        t += rng.uniform(1.6, 3.2)
    return folded(length, parts)


def ambience_harbour(length=8 * 4 * BEAT):
    """Waves washing in and out, and a far gull."""
    n = frames(length)
    wash = lowpass(noise(length, 33), 700)
    swell = [0.35 + 0.65 * math.sin(math.pi * (i / n) * 4) ** 2 for i in range(n)]
    parts = [(mul(wash, swell), 0)]
    for at in (2.3, 11.7):
        d = 0.45
        gull = mul(tone(lambda u: 1300 + 500 * math.sin(7 * u), d, (1.0, 0.3)), env(frames(d), 0.05, 4, release=0.15))
        parts.append(([0.2 * v for v in gull], at))
    return folded(length, parts)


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
    "tick": (tick, False),
    "blip": (blip, False),
    "swish": (swish, False),
    "tap": (tap, False),
    "chirp": (chirp, False),
    "knock": (knock, False),
    "dress": (dress, False),
    "ding": (ding, False),
    "bloop": (bloop, False),
    "jewel": (jewel, False),
    "hook": (hook, False),
    "place": (place_down, False),
    "lever": (lever, False),
    "fanfare": (fanfare, False),
    "music_town": (music_town, True),
    "music_harbour": (music_harbour, True),
    "ambience_town": (ambience_town, True),
    "ambience_harbour": (ambience_harbour, True),
}

# The hub's sound slots by index (what the game plays at each moment; the free slots have
# sounds of their own too) and the templates that hold them, with each one's level in the mix.
SLOTS = ["tick", "blip", "swish", "tap", "chirp", "pop", "knock", "dress", "coin", "ding", "bloop", "jewel"]
SLOT_VOLUME = {"pop": 0.45, "coin": 0.4, "dress": 0.8, "jewel": 0.75}
# The hub's clips by index: crane start, hook catches, piece set down, control pressed, convoy
# sets off, fuel station at work.
CLIPS = ["crane", "hook", "place", "lever", "engine", "fuel"]


def write_templates(root):
    for name in dict.fromkeys(SLOTS + ["win"]):
        t = {"name": f"Sound_{name}",
             "components": [{"type": "AudioSource", "clip": name, "volume": SLOT_VOLUME.get(name, 0.6)}]}
        path = os.path.join(root, "assets", "templates", f"Sound_{name}.json")
        with open(path, "w") as f:
            json.dump(t, f)
            f.write("\n")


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
    only = sys.argv[2:] if len(sys.argv) > 2 else None
    for name, (make, loop) in SOUNDS.items():
        if only and name not in only:
            continue
        path = os.path.join(out_dir, name + ".wav")
        write(path, finish(make(), loop))
        print(f"{path}: {os.path.getsize(path)} bytes")
    if len(sys.argv) <= 1:
        write_templates(root)


if __name__ == "__main__":
    main()
