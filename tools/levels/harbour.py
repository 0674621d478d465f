"""The harbour: the second level's own ground and dressing. Each room is a set of quays over the
sea, with water cut into its floor, so no two rooms share a shape and none is the first level's
plain rectangle: the construction yard is an L round a basin, the fuel jetty has a slipway
basin and a dock, the printers stand on two quays either side of a channel with a footbridge,
the paint shop is a pier with a landing, and the arena two piers joined by a middle quay.

The way on between rooms is a gangway at the east edge (GATES: room-local z), which the next
room's west edge meets. The water is cut out of the navigation mesh and kept solid for loose
items; the quays' edges carry kerbs and bollards. The finished lighthouse stands out in the sea
north of the rooms (its group's spot), so it travels on past every room's north edge.

The level's description in tools/make_levels.py takes from here: walls (the room's floor and
edges), dressing (props by room kind), GATES, SIGNS and the stations' places.
"""
from levelkit import STEP, obj, mesh
from levels.props import DARK, YELLOW, barrel, crate, fan, lamp, part, spinning, stripes

HALF_X, HALF_Z = STEP / 2, 6  # a room's floor: x -7..7, z -6..6

CONCRETE = [0.62, 0.62, 0.6, 1]
KERB = [0.36, 0.36, 0.38, 1]
WATER = [0.2, 0.46, 0.7, 1]
PLANK = [0.6, 0.44, 0.28, 1]
RUST = [0.72, 0.3, 0.18, 1]
ROCK = {"keys": [[0, 0, 0, 0], [0.25, 1, 0, 0], [0.75, -1, 0, 0], [1, 0, 0, 0]], "post": "loop"}
CONTAINERS = [[0.85, 0.25, 0.2, 1], [0.2, 0.45, 0.8, 1], [0.95, 0.6, 0.15, 1], [0.25, 0.6, 0.35, 1]]

# Room by room (1-based): the quays (x0, x1, z0, z1) and the water between them, which together
# cover the room's floor exactly; a quay named "bridge" is planked.
SHAPES = {
    1: {"quays": [(-7, 7, -6, 0), (-7, -1, 0, 6)],
        "water": [(-1, 7, 0, 6)]},
    2: {"quays": [(-7, 3, -6, 1), (3, 7, -1.5, 1), (-1.5, 7, 1, 6)],
        "water": [(-7, -1.5, 1, 6), (3, 7, -6, -1.5)]},
    3: {"quays": [(-7, -0.5, -6, 6), (2.5, 7, -6, 6), (-0.5, 2.5, -1.5, 2, "bridge")],
        "water": [(-0.5, 2.5, -6, -1.5), (-0.5, 2.5, 2, 6)]},
    4: {"quays": [(-7, -3, -6, -2.5), (-7, 7, -2.5, 3), (-7, 3.5, 3, 6)],
        "water": [(-3, 7, -6, -2.5), (3.5, 7, 3, 6)]},
    5: {"quays": [(-7, -2, -6, 3.5), (-4, 7, 3.5, 6), (-2, 7, -2.5, 3.5), (2, 7, -6, -2.5)],
        "water": [(-2, 2, -6, -2.5), (-7, -4, 3.5, 6)]},
}
GATES = {1: -3.5, 2: 3.5, 3: -2.5, 4: 0, 5: 0}
GATE_WIDTH = 3.6
SIGNS = {2: (5.0, 5.3), 5: (-3.4, 5.3)}

# The stations' places (room-local x, z).
CONSTRUCTION = {"mines": [(1.4, -4.6), (3.9, -4.5)], "rocks": [(-5.9, -4.6), (-2.4, -4.8), (4.4, -1.2)],
                "factory": (-4.4, -1.6), "model": (1.6, -1.2), "pile": (-2.4, 3.4), "hero": (-1.5, -3)}
PLACES = {
    "printer": [(-5.1, 0.4, 0), (5.1, 1.0, 270)],
    "fuel": {"park": (0.4, -1.6), "pump": (3.8, 3.4), "inlet": (3.8, 2.3)},
    "arena": {"enemies": [("Enemy 1", "Enemy", (5.0, 2.8)), ("Enemy 2", "EnemyShotgun", (5.4, 0.4)),
                          ("Enemy 3", "Enemy", (5.0, -2.0))],
              "cover": [(3.8, 2.8, 1.6), (3.8, -2.0, 1.6), (4.4, 0.4, 1.2)], "cover_along": True, "facing": 270,
              "aid_kit": (-3.4, -4.6), "thief": (1.0, -1.2), "workers": [(-3.4, 0.6), (4.2, -5.0)],
              "shops": [("ShopGuns", (-5.6, 2.2)), ("ShopMasks", (-5.6, -2.0)), ("ShopSuits", (-5.6, -4.3))]},
}
LIGHTHOUSE_SPOT = (3.5, 0, 2.3)  # in the construction area: out in the sea, north of the rooms
TOP_PROGRESS = (2.2, 0, 7.3)  # the progress column on the lighthouse's rock


def hints(title):
    """The arrow's waypoints, room by room; the first is where the room begins."""
    gate = [(6.5, 0, GATES[i]) for i in range(1, 6)]
    return [
        [(title, (-1.5, 0, -3)), ("Mine the trash!", (1.9, 0, -3.9)), ("Feed the factory", (-2.9, 0, -1.6)),
         ("Pick up the details", (-4.55, 0, 2.8)), (title, (1.6, 0, -1.2))],
        [("The fuel station!", (-5.5, 0, -3.5)), ("Grab the nozzle", (0.4, 0, -0.6)), ("Fill up here", (3.8, 0, 2.3))],
        [("Money printers!", (-5.5, 0, 3.5)), ("Switch on the printer", (-5.1, 0, 1.1)),
         ("Collect the money", (-5.1, 0, 2.3)), ("Spend it in the SHOP", (1.0, 0, 0.2)),
         ("On to the next room", gate[2])],
        [("The paint shop!", (-5.5, 0, -3.5)), ("Take the paint", (-5.4, 0, 1.0)), ("Paint the car!", (-3.4, 0, 3.0))],
        [("Careful: guards!", (-5.8, 0, 0)), ("Buy a gun here", (-5.6, 0, 2.2)), ("Take them down!", (2.0, 0, 0.4)),
         ("_", gate[4])],
    ]


def box(name, colour, x0, x1, z0, z1, y0, y1, shadows=True):
    return part(name, "box", colour, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0),
                shadows=shadows)


def solid(o, **box_fields):
    """Stops the hero (cut out of the navigation mesh) and loose items: the object's box, or the
    one `center` and `size` name."""
    o["components"] = o.get("components", []) + [dict({"type": "BoxCollider"}, **box_fields),
                                                 dict({"type": "NavObstacle"}, **box_fields)]
    return o


def inner_sides(rect):
    """The sides of a water rectangle that face a quay of the same room: (name, x0, x1, z0, z1) of
    the strip along each, on the quay's side."""
    x0, x1, z0, z1 = rect[:4]
    k = 0.3
    sides = [("S", x0, x1, z0 - k, z0, z0 > -HALF_Z), ("N", x0, x1, z1, z1 + k, z1 < HALF_Z),
             ("W", x0 - k, x0, z0, z1, x0 > -HALF_X), ("E", x1, x1 + k, z0, z1, x1 < HALF_X)]
    return [(n, a, b, c, d) for n, a, b, c, d, inside in sides if inside]


def bollards(name, x0, x1, z0, z1, every=3.5):
    """Bollards along a kerb strip, at least one, kept off its ends."""
    along_x = (x1 - x0) >= (z1 - z0)
    length = (x1 - x0) if along_x else (z1 - z0)
    n = max(1, int(length / every))
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        x, z = (x0 + (x1 - x0) * t, (z0 + z1) / 2) if along_x else ((x0 + x1) / 2, z0 + (z1 - z0) * t)
        out.append(obj(f"{name} {i}", [], [part("Post", "cylinder", DARK, (0, 0.3, 0), (0.22, 0.2, 0.22)),
                                           part("Cap", "cylinder", DARK, (0, 0.52, 0), (0.32, 0.04, 0.32))],
                       position=[x, 0, z]))
    return out


def walls(theme, index, kind):
    """The room's quays (the floor, first), the water cut out of them, and the kerbs along the
    water and the outer edges (no walls: the sea lies beyond)."""
    shape = SHAPES[index]
    colours = theme["floor"]
    slabs = []
    for i, q in enumerate(shape["quays"]):
        x0, x1, z0, z1 = q[:4]
        bridge = len(q) > 4
        # A quay is flat ground: it takes shadows and throws none worth drawing.
        slabs.append(box(f"Quay {i + 1}", PLANK if bridge else colours[(index + i) % 2], x0, x1, z0, z1, -0.2, 0,
                         shadows=False))
        if bridge:
            slabs += [box(f"Plank {k}", [0.5, 0.36, 0.22, 1], x0 + 0.6 * k + 0.27, x0 + 0.6 * k + 0.33, z0, z1, 0, 0.01,
                          shadows=False) for k in range(int((x1 - x0) / 0.6))]
            slabs += [box(f"Rail {s}", PLANK, x0, x1, z - 0.06, z + 0.06, 0.5, 0.62) for s, z in (("S", z0 + 0.2), ("N", z1 - 0.2))]
    out = [obj("Floor", [], slabs)]
    for i, w in enumerate(shape["water"]):
        x0, x1, z0, z1 = w
        # The solid box stands a metre high over the water; its surface lies a little below the quays.
        surface = obj("Surface", [mesh("box", WATER, shadows=False)], position=[0, -0.65, 0], scale=[1, 0.02, 1])
        out.append(solid(obj(f"Water {i + 1}", [], [surface], position=[(x0 + x1) / 2, 0.5, (z0 + z1) / 2],
                             scale=[x1 - x0, 1, z1 - z0])))
        sides = [s for s in inner_sides(w)
                 if not any(len(q) > 4 and _touches(q, s) for q in shape["quays"])]
        for n, a, b, c, d in sides:
            out.append(box(f"Kerb {i + 1}{n}", KERB, a, b, c, d, 0, 0.12))
            out += bollards(f"Bollard {i + 1}{n}", a, b, c, d)
    # The outer edges north and south: a kerb where a quay meets the sea.
    for i, q in enumerate(shape["quays"]):
        x0, x1, z0, z1 = q[:4]
        for n, z in (("N", z1), ("S", z0)):
            if abs(abs(z) - HALF_Z) < 1e-6:
                zz = (z - 0.3, z) if z > 0 else (z, z + 0.3)
                out.append(solid(box(f"Edge {i + 1}{n}", KERB, x0, x1, zz[0], zz[1], 0, 0.3)))
    return out


def _touches(quay, side):
    """Whether a kerb strip lies on the bridge quay (the bridge has rails, not kerbs)."""
    _, a, b, c, d = side
    x0, x1, z0, z1 = quay[:4]
    return a >= x0 - 1e-6 and b <= x1 + 1e-6 and c >= z0 - 1e-6 and d <= z1 + 1e-6


def container(name, x, z, turn=0, colour=CONTAINERS[0], high=1):
    """A shipping container (or a stack of them), solid."""
    h = 1.3
    look = []
    for k in range(high):
        c = CONTAINERS[(CONTAINERS.index(colour) + k) % len(CONTAINERS)] if colour in CONTAINERS else colour
        look += [part(f"Box {k}", "box", c, (0, h / 2 + h * k, 0), (2.6, h - 0.04, 1.2)),
                 part(f"Doors {k}", "box", [v * 0.8 for v in c[:3]] + [1], (1.31, h / 2 + h * k, 0), (0.03, h - 0.2, 1.0))]
    return solid(obj(name, [], look, position=[x, 0, z], rotation=[0, turn, 0]),
                 center=[0, h * high / 2, 0], size=[2.6, h * high, 1.2])


def life_ring(name, x, z, turn=0):
    return obj(name, [], [part("Post", "box", DARK, (0, 0.5, 0), (0.1, 1.0, 0.1)),
                          part("Ring", "cylinder", [1, 0.35, 0.2, 1], (0, 0.95, 0.08), (0.55, 0.04, 0.55), (90, 0, 0)),
                          part("Hole", "cylinder", [0.97, 0.97, 0.95, 1], (0, 0.95, 0.1), (0.3, 0.05, 0.3), (90, 0, 0))],
               position=[x, 0, z], rotation=[0, turn, 0])


def quay_crane(name, x, z, colour=(0.95, 0.55, 0.1, 1)):
    """A gantry crane out on the water's edge north of a room: legs, the portal, a boom over the
    sea and a blinking lamp on top."""
    c = list(colour)
    legs = [part(f"Leg {i}", "box", c, (lx, 2.5, lz), (0.35, 5, 0.35))
            for i, (lx, lz) in enumerate([(-1.6, -1), (1.6, -1), (-1.6, 1), (1.6, 1)])]
    out = legs + [part("Portal", "box", c, (0, 5.1, 0), (3.8, 0.5, 2.6)),
                  part("Boom", "box", c, (0, 5.6, 3.5), (0.5, 0.4, 9)),
                  part("Cabin", "box", [0.9, 0.9, 0.88, 1], (0.8, 4.5, 2.2), (0.9, 0.8, 0.9)),
                  part("Hoist", "box", DARK, (0, 4.3, 5.5), (0.2, 2.2, 0.2))]
    light = lamp("Lamp", 0, 0, [1, 0.3, 0.2, 1], 5.9)
    light["children"] = light["children"][1:]  # the bulb only: the portal is its post
    return obj(name, [], out + [light], position=[x, 0, z])


def boat(name, x, z, turn=0, stripe=(0.2, 0.45, 0.85, 1), ashore=False):
    """A small boat moored in the water, bobbing a little, or up on trestles ashore (solid) to
    be painted."""
    hull = [part("Hull", "box", [0.95, 0.95, 0.95, 1], (0, 0.5, 0), (1.6, 0.9, 4.2)),
            part("Keel", "box", RUST, (0, 0.1, 0), (0.9, 0.3, 3.8)),
            part("Stripe", "box", list(stripe), (0, 0.8, 0), (1.64, 0.15, 4.24)),
            part("Wheelhouse", "box", [0.9, 0.9, 0.88, 1], (0, 1.3, -0.6), (1.1, 0.8, 1.2))]
    if ashore:
        trestles = [part(f"Trestle {i}", "box", PLANK, (0, 0.15, dz), (1.2, 0.3, 0.3)) for i, dz in enumerate((-1.3, 1.3))]
        return solid(obj(name, [], trestles + [obj("Boat", [], hull, position=[0, 0.3, 0])], position=[x, 0, z],
                         rotation=[0, turn, 0]), center=[0, 0.9, 0], size=[1.6, 1.8, 4.2])
    bob = {"type": "fx_Trn_Loop", "_b_ang": True, "_v_ang_e": [4, 0, 3], "_speed": 0.4, "_cur": ROCK}
    return obj(name, [], [obj("Float", [bob], hull)], position=[x, -0.35, z], rotation=[0, turn, 0])


def radar(name, x, z):
    """A turning radar bar on a mast."""
    bar = part("Bar", "box", [0.97, 0.97, 0.95, 1], (0, 0, 0), (1.1, 0.12, 0.2))
    return obj(name, [], [part("Mast", "cylinder", DARK, (0, 1.1, 0), (0.08, 1.1, 0.08)),
                          spinning("Head", [bar], (0, 2.25, 0), speed=0.8)], position=[x, 0, z])


def islet():
    """The rock out in the sea where the lighthouse stands, in every room: the finished tower
    travels on with the construction area and keeps its spot."""
    x, z = LIGHTHOUSE_SPOT[0], LIGHTHOUSE_SPOT[2] + 5
    return obj("Islet", [], [part("Rock", "cylinder", [0.5, 0.48, 0.46, 1], (0, -0.12, 0), (3.6, 0.2, 3.2)),
                             part("Stone", "sphere", [0.42, 0.4, 0.38, 1], (1.3, 0.05, -0.9), (1.0, 0.45, 0.8)),
                             part("Ledge", "box", [0.58, 0.56, 0.54, 1], (0, 0.02, 0), (2.3, 0.04, 2.3), shadows=False)],
               position=[x, 0, z])


def dressing(kind, theme, index):
    """Props of each room, room-local, on the quays and clear of the stations and the ways."""
    out = [islet()]
    if index == 1:
        out += [container("Container 1", -5.6, 5.4, 0, CONTAINERS[1], 2), container("Container 2", -2.6, 5.4, 0, CONTAINERS[0]),
                crate("Crate 1", -1.7, -5.4), crate("Crate 2", -0.9, -5.5, 0.6, 20), crate("Crate 3", -6.3, -0.2, 0.6, 35),
                barrel("Barrel 1", 6.3, -0.9, [0.2, 0.5, 0.9, 1]), barrel("Barrel 2", 5.7, -1.0, [0.9, 0.3, 0.25, 1]),
                stripes("Hazard", -1.4, -3.0, 1.4, 0.35, n=4), life_ring("Life ring", -1.6, 2.2, 90),
                quay_crane("Crane", -3.0, 8.3), fan("Vent", -6.3, 2.0, 1.3)]
    elif index == 2:
        out += [barrel(f"Oil {i}", x, z, c) for i, (x, z, c) in enumerate(
            [(-6.2, -5.3, [0.9, 0.25, 0.2, 1]), (-5.5, -5.5, [0.9, 0.25, 0.2, 1]), (-6.2, -4.5, [0.2, 0.2, 0.22, 1])])]
        out += [solid(obj("Fuel tank", [], [part("Tank", "cylinder", [0.93, 0.93, 0.9, 1], (0, 1.1, 0), (1.8, 1.1, 1.8)),
                                            part("Band", "cylinder", YELLOW, (0, 1.5, 0), (1.84, 0.15, 1.84))],
                          position=[0.5, 0, 5.0]), center=[0, 1.1, 0], size=[1.8, 2.2, 1.8]),
                stripes("Road", -3.5, -3.5, 0.15, 1.6, [0.97, 0.97, 0.95, 1], n=5),
                container("Container 1", -3.0, 0.0, 0, CONTAINERS[2]), life_ring("Life ring", 6.6, -0.8),
                lamp("Pump light", 6.3, 0.6, YELLOW), quay_crane("Crane", -4.5, 8.6, (0.3, 0.6, 0.9, 1))]
    elif index == 3:
        out += [container("Container 1", -3.8, 5.4, 0, CONTAINERS[3]), container("Container 2", 4.0, -5.3, 0, CONTAINERS[0], 2),
                crate("Crate 1", -2.0, -5.3), crate("Crate 2", 6.3, -5.5, 0.6, 30),
                life_ring("Life ring", -1.0, 4.2, 90), lamp("Lamp W", -6.4, -5.4, [0.35, 1, 0.45, 1], 1.8),
                radar("Radar", 6.3, 5.4)]
    elif index == 4:
        cans = [([0.95, 0.2, 0.3, 1], -3.9, -3.4), ([0.2, 0.6, 1, 1], -3.6, -3.9), ([1, 0.85, 0.2, 1], -4.3, -3.8)]
        out += [obj(f"Can {i}", [], [part("Can", "cylinder", c, (0, 0.3, 0), (0.45, 0.3, 0.45)),
                                     part("Lid", "cylinder", [0.85, 0.85, 0.88, 1], (0, 0.61, 0), (0.47, 0.02, 0.47))],
                    position=[x, 0, z]) for i, (c, x, z) in enumerate(cans)]
        out += [boat("Boat 1", 5.3, 4.5, 0), boat("Boat 2", 1.6, -4.4, 90, [0.95, 0.3, 0.3, 1]),
                boat("Boat 3", -4.9, 5.1, 90, [0.35, 0.8, 0.4, 1], ashore=True),
                crate("Crate 1", -6.4, 2.2), crate("Crate 2", -6.3, 3.0, 0.6, 25),
                container("Container 1", -5.6, -5.3, 0, CONTAINERS[1]),
                fan("Dryer", 3.0, 5.4, 1.4, [1, 0.5, 0.7, 1]), life_ring("Life ring", -2.6, -2.2)]
    elif index == 5:
        out += [container("Container 1", 6.0, 5.0, 0, CONTAINERS[2]), container("Container 2", -6.0, -5.2, 90, CONTAINERS[1], 2),
                crate("Crate 1", -0.6, 5.4), life_ring("Life ring", -2.6, -3.0, 90),
                lamp("Alarm", 6.4, -5.4), quay_crane("Crane", -1.5, 8.4, (0.85, 0.25, 0.2, 1))]
        out += [obj(f"Flag {i}", [], [part("Pole", "cylinder", DARK, (0, 1.2, 0), (0.06, 1.2, 0.06)),
                                      spinning("Cloth", [part("Cloth", "box", [0.9, 0.15, 0.15, 1], (0.3, 0, 0), (0.6, 0.4, 0.03))],
                                               (0, 2.1, 0), speed=0.3, axis=(0, 40, 0))], position=[x, 0, z])
                for i, (x, z) in enumerate(((2.4, -5.6), (6.6, -5.6)))]
    return out


def check_shapes():
    """Each room's quays and water cover its floor exactly, without overlap."""
    for index, shape in SHAPES.items():
        rects = [r[:4] for r in shape["quays"] + shape["water"]]
        area = sum((x1 - x0) * (z1 - z0) for x0, x1, z0, z1 in rects)
        if abs(area - STEP * 2 * HALF_Z) > 1e-6:
            raise SystemExit(f"harbour room {index}: quays and water cover {area} m², not the floor's {STEP * 2 * HALF_Z}")
        for i, a in enumerate(rects):
            for b in rects[i + 1:]:
                if a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]:
                    raise SystemExit(f"harbour room {index}: {a} and {b} overlap")
