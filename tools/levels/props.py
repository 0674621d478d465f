"""Dressing: what stands around and between the stations to say what a room is, made of the
primitive shapes in the flat-shaded style. Nothing here is used by the game's code: no
behaviour takes these objects by index, so rooms may carry any number of them.

- land(theme, length): the country round the rooms, far enough that the camera never looks
  past it (a camera that sees the clear colour shows an unfinished picture).
"""
from levelkit import STEP, obj, mesh


def land(theme, length):
    """A wide plain under and round the level, a little below the floors."""
    colour = theme.get("land", [0.42, 0.66, 0.36, 1])
    return obj("Land", [mesh("box", colour, shadows=False)], position=[length / 2 - STEP / 2 + 60, -0.25, 0],
               scale=[600, 0.1, 400])


SPIN = {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]], "post": "loop"}
BLINK = {"keys": [[0, 0, 0, 0], [0.5, 0, 0, 0], [0.5001, 1, 0, 0], [1, 1, 0, 0]], "post": "loop"}
WOOD = [0.72, 0.5, 0.3, 1]
DARK = [0.25, 0.26, 0.3, 1]
YELLOW = [1, 0.82, 0.15, 1]


def part(name, shape, colour, position, scale, rotation=(0, 0, 0), shadows=True):
    return obj(name, [mesh(shape, colour, shadows=shadows)], position=list(position), scale=list(scale),
               rotation=list(rotation))


def spinning(name, children, position, speed=0.5, axis=(0, 360, 0)):
    return obj(name, [{"type": "fx_Trn_Loop", "_b_ang": True, "_v_ang_e": list(axis), "_speed": speed, "_cur": SPIN}],
               children, position=list(position))


def crate(name, x, z, s=0.8, turn=0):
    return obj(name, [], [part("Box", "box", WOOD, (0, s / 2, 0), (s, s, s)),
                          part("Band", "box", [0.55, 0.36, 0.2, 1], (0, s / 2, 0), (s + 0.02, 0.12, s + 0.02))],
               position=[x, 0, z], rotation=[0, turn, 0])


def barrel(name, x, z, colour):
    return obj(name, [], [part("Drum", "cylinder", colour, (0, 0.45, 0), (0.6, 0.45, 0.6)),
                          part("Rim", "cylinder", DARK, (0, 0.9, 0), (0.62, 0.02, 0.62))], position=[x, 0, z])


def fence(name, x0, x1, z, colour=(0.95, 0.95, 0.92, 1)):
    n = max(2, int(abs(x1 - x0) / 1.2) + 1)
    posts = [part(f"Post {i}", "box", list(colour), (x0 + (x1 - x0) * i / (n - 1), 0.45, z), (0.12, 0.9, 0.12))
             for i in range(n)]
    rails = [part(f"Rail {k}", "box", list(colour), ((x0 + x1) / 2, 0.35 + 0.35 * k, z), (abs(x1 - x0), 0.08, 0.06))
             for k in range(2)]
    return obj(name, [], posts + rails)


def tree(name, x, z, h=1.0, leaf=(0.3, 0.62, 0.3, 1)):
    return obj(name, [], [part("Trunk", "cylinder", [0.5, 0.34, 0.2, 1], (0, 0.6 * h, 0), (0.25, 0.6 * h, 0.25)),
                          part("Crown", "sphere", list(leaf), (0, 1.6 * h, 0), (1.3 * h, 1.4 * h, 1.3 * h)),
                          part("Top", "sphere", [c * 1.1 for c in leaf[:3]] + [1], (0.15, 2.1 * h, 0.1), (0.8 * h, 0.8 * h, 0.8 * h))],
               position=[x, 0, z])


def stripes(name, x, z, length, across, colour=YELLOW, n=5):
    """Floor markings: bars along x, flat on the floor."""
    return obj(name, [], [part(f"Bar {i}", "box", colour, (x + (i - (n - 1) / 2) * across, 0.012, z), (across * 0.5, 0.02, length),
                               shadows=False) for i in range(n)])


def path(name, points, colour=(0.78, 0.76, 0.72, 1)):
    """Stepping slabs along a list of (x, z)."""
    return obj(name, [], [part(f"Slab {i}", "box", list(colour), (x, 0.011, z), (0.7, 0.02, 0.5), (0, 15 * (i % 3), 0),
                               shadows=False) for i, (x, z) in enumerate(points)])


def lamp(name, x, z, colour=(1, 0.35, 0.25, 1), height=2.2):
    """A post with a light on top that blinks."""
    bulb = obj("Bulb", [{"type": "fx_Trn_Loop", "_b_scl": True, "_v_scl_e": [-1, -1, -1], "_speed": 1.2, "_cur": BLINK}],
               [part("Glow", "sphere", list(colour), (0, 0, 0), (0.28, 0.28, 0.28), shadows=False)],
               position=[0, height, 0])
    return obj(name, [], [part("Pole", "cylinder", DARK, (0, height / 2, 0), (0.08, height / 2, 0.08)), bulb],
               position=[x, 0, z])


def fan(name, x, z, y=1.6, colour=(0.9, 0.9, 0.92, 1)):
    blades = [part(f"Blade {i}", "box", list(colour), (0, 0, 0), (0.9, 0.04, 0.16), (0, 60 * i, 0)) for i in range(3)]
    return obj(name, [], [part("Mast", "cylinder", DARK, (0, y / 2, 0), (0.07, y / 2, 0.07)),
                          spinning("Rotor", blades, (0, y + 0.05, 0), speed=1.5)], position=[x, 0, z])


def dressing(kind, theme, index):
    """Props of a room of `kind`, in room-local coordinates, kept to the edges of the floor and
    clear of the stations, their rings and the ways between them."""
    wood = theme.get("crate", WOOD)
    out = []
    if kind == "construction":
        fx = theme.get("factory_x", 2.5)
        out += [crate("Crate 1", -6.3, -5.3), crate("Crate 2", -6.3, -4.4, 0.6, 20),
                crate("Crate 3", -5.6, -5.4, 0.55, 40),
                barrel("Barrel 1", 6.2, 4.6, [0.2, 0.5, 0.9, 1]), barrel("Barrel 2", 5.6, 5.4, [0.9, 0.3, 0.25, 1]),
                stripes("Hazard", fx - 1.9, -4.6, 1.6, 0.35, n=4),
                fence("Fence", -5.6, -2.4, 5.8), lamp("Beacon", 6.3, 3.8), fan("Vent", -6.4, 1.8, 1.3)]
    elif kind == "printer":
        out += [obj("Safe", [], [part("Box", "box", [0.35, 0.38, 0.42, 1], (0, 0.5, 0), (1, 1, 0.9)),
                                 part("Dial", "cylinder", YELLOW, (0, 0.6, -0.46), (0.3, 0.02, 0.3), (90, 0, 0))],
                    position=[6.2, 0, 4.6]),
                obj("Rug", [mesh("box", [0.75, 0.2, 0.3, 1], shadows=False)], position=[0, 0.012, 0.2], scale=[3.4, 0.02, 2.2]),
                obj("Rug Trim", [mesh("box", YELLOW, shadows=False)], position=[0, 0.011, 0.2], scale=[3.7, 0.02, 2.5]),
                lamp("Lamp W", -6.5, -3.9, [0.35, 1, 0.45, 1], 1.8), lamp("Lamp E", 6.3, -5.4, [0.35, 1, 0.45, 1], 1.8)]
        out += [obj(f"Plant {i}", [], [part("Pot", "cylinder", [0.75, 0.4, 0.25, 1], (0, 0.25, 0), (0.5, 0.25, 0.5)),
                                       part("Leaves", "sphere", [0.3, 0.7, 0.35, 1], (0, 0.75, 0), (0.8, 0.8, 0.8))],
                    position=[x, 0, 5.5]) for i, x in enumerate((-4.6, 4.6))]
    elif kind == "crane":
        out += [obj(f"Cone {i}", [], [part("Cone", "cylinder", [1, 0.45, 0.1, 1], (0, 0.3, 0), (0.35, 0.3, 0.35)),
                                      part("Band", "cylinder", [0.97, 0.97, 0.95, 1], (0, 0.38, 0), (0.3, 0.05, 0.3))],
                    position=[x, 0, z]) for i, (x, z) in enumerate([(-1.2, -2.6), (0.2, -2.6), (3.8, -2.6), (5.2, -2.6)])]
        out += [obj("Beams", [], [part(f"Beam {k}", "box", [0.85, 0.3, 0.2, 1], (0, 0.12 + 0.24 * k, 0), (3, 0.22, 0.3),
                                       (0, 4 * k, 0)) for k in range(3)], position=[4.6, 0, 4.4]),
                lamp("Warning", 6.1, -5.3, [1, 0.7, 0.1, 1]), fan("Site fan", 6.3, 2.2, 1.2)]
    elif kind == "arena":
        out += [obj(f"Sandbags {i}", [], [part(f"Bag {k}", "capsule", [0.78, 0.7, 0.5, 1], (0.45 * k - 0.45, 0.2, 0),
                                               (0.5, 0.2, 0.3), (0, 0, 90)) for k in range(3)], position=[x, 0, z])
                for i, (x, z) in enumerate(((5.9, 5.4), (-5.9, 2.4)))]
        out += [obj(f"Flag {i}", [], [part("Pole", "cylinder", DARK, (0, 1.2, 0), (0.06, 1.2, 0.06)),
                                      spinning("Cloth", [part("Cloth", "box", [0.9, 0.15, 0.15, 1], (0.3, 0, 0), (0.6, 0.4, 0.03))],
                                               (0, 2.1, 0), speed=0.3, axis=(0, 40, 0))], position=[x, 0, 5.9])
                for i, x in enumerate((-5.0, 5.0))]
        out += [stripes("Line", 0, -1.2, 0.15, 1.4, [0.97, 0.97, 0.95, 1], n=7), lamp("Alarm", -6.3, -5.4)]
    elif kind == "fuel":
        out += [barrel(f"Oil {i}", x, z, c) for i, (x, z, c) in enumerate(
            [(5.6, 5.3, [0.9, 0.25, 0.2, 1]), (6.2, 5.0, [0.9, 0.25, 0.2, 1]), (6.2, 4.2, [0.2, 0.2, 0.22, 1])])]
        out += [obj("Tyres", [], [part(f"Tyre {k}", "cylinder", [0.12, 0.12, 0.14, 1], (0, 0.12 + 0.22 * k, 0), (0.8, 0.1, 0.8))
                                  for k in range(3)], position=[-5.2, 0, 5.3]),
                stripes("Road", 0, -5.3, 0.15, 1.6, [0.97, 0.97, 0.95, 1], n=7), lamp("Pump light", 6.2, -5.3, YELLOW)]
    elif kind == "paint":
        cans = [([0.95, 0.2, 0.3, 1], -6.2, -5.0), ([0.2, 0.6, 1, 1], -5.7, -5.4), ([1, 0.85, 0.2, 1], -6.3, -4.3),
                ([0.35, 0.85, 0.4, 1], 6.1, 5.2)]
        out += [obj(f"Can {i}", [], [part("Can", "cylinder", c, (0, 0.3, 0), (0.45, 0.3, 0.45)),
                                     part("Lid", "cylinder", [0.85, 0.85, 0.88, 1], (0, 0.61, 0), (0.47, 0.02, 0.47))],
                    position=[x, 0, z]) for i, (c, x, z) in enumerate(cans)]
        out += [obj(f"Splash {i}", [mesh("cylinder", c, shadows=False)], position=[x, 0.011, z], scale=[s, 0.01, s * 0.8])
                for i, (c, x, z, s) in enumerate([([0.95, 0.2, 0.3, 1], -5.0, -1.0, 1.0), ([0.2, 0.6, 1, 1], 5.2, -3.5, 0.8),
                                                  ([1, 0.85, 0.2, 1], 5.6, 1.0, 0.7)])]
        out += [fan("Dryer", 6.3, -1.8, 1.4, [1, 0.5, 0.7, 1])]
    return out


def outside(theme, length):
    """Trees (or, at the harbour, posts and buoys) along the outer side of the walls."""
    out = []
    for i, x in enumerate(range(-6, int(length) - 6, 5)):
        if theme.get("harbour"):
            out.append(obj(f"Buoy {i}", [], [part("Float", "sphere", [1, 0.4, 0.2, 1] if i % 2 else [0.97, 0.97, 0.95, 1],
                                                  (0, 0.1, 0), (0.6, 0.6, 0.6))], position=[x + 1.5, 0, 9.5 + (i % 2)]))
            out.append(obj(f"Pile {i}", [], [part("Pole", "cylinder", [0.5, 0.38, 0.26, 1], (0, 0.5, 0), (0.35, 0.9, 0.35))],
                           position=[x, 0, -7.4]))
        else:
            out.append(tree(f"Tree N{i}", x + 1.5, 8.2 + (i % 2), 1.1 + 0.2 * (i % 3)))
            out.append(tree(f"Tree S{i}", x, -8.0 - (i % 2), 0.9 + 0.15 * (i % 2)))
    return obj("Outside", [], out)
