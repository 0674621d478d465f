"""A crane room: a tower crane in the west half of the room, the building site at the
construction area (room-local 0, 0, 5) and a loading bay by the south wall, where transports
bring the pieces in one at a time.

The hero stands at the crane's foot (its origin; the use reaches 1 m) and the camera flies into
the cabin. From there the player swings the crane and runs the trolley along the jib with the
joystick and taps the red button at the lower right of the screen to lower the hook: first onto
the piece on the transport, then, over its place in the building (the green beam), to set it
down. Pieces are lifted in the order of the building's children, the foundation first.

Crane layout the code relies on, by child index: 0 the cabin (the camera's seat; its child 0 the
control desk), 1 the winch trolley (0 the rope, 1 the hook; the hook's child 1 holds the right
and left arrows), 2 the crane model (its child 0/3 is the cabin shell, hidden while the player
sits inside); a point light among the descendants is the searchlight (child 0 the beam it aims,
child 1 the lamp). The desk holds, in this order, a bubble, the stick (index 1), two bubbles and
the button: the button hides the desk when it wakes, so the bubbles must wake before it.

The crane puts each transport at world (crane x + 7, 0, -6), whatever the room's position, so
the crane stands 7 m west of the loading bay.

The cabin's scale (CABIN_SCALE) makes the crane's cabin-space numbers (the desk slides to
0.015 in front of the seat, the top progress bar sits 0.25 in front at scale 0.01) fall beyond
the camera's near plane; the desk is scaled back by its inverse, so its contents are in metres.
"""
import math

from levelkit import obj, mesh, part, use_ring, curve

HERO_USES = [{"type": "User_Kran"}]

# What the GAME object needs for cranes: the hook marker and the set-down base templates.
GAME_FIELDS = {"_pref_Kran_Point": {"template": "Kran_Point"}, "_pref_Baza": {"template": "Baza"}}

CRANE = (-5, 0, -1)  # room-local foot of the mast
HEADING = 80  # degrees: the jib starts between the loading bay and the building site
CABIN = (0, 6.2, 0.55)  # crane-local seat of the camera
CABIN_SCALE = 30
TROLLEY = (0, 7.0, 7.5)  # crane-local, under the jib
JIB_Y = 7.35  # crane-local height of the jib's middle
SEAT_PITCH = 25  # degrees the camera looks down from the seat
DESK_AHEAD = 0.015 * CABIN_SCALE  # metres from the seat to the desk's origin once it slid in

YELLOW = [1, 0.76, 0.08, 1]
DARK = [0.22, 0.23, 0.26, 1]
CAM = curve([[0, 0, 0, 0], [1, 1, 0, 0]])
DESK = curve([[0, 0, 0, 0], [0.55, 0, 0, 0], [1, 1, 2.2, 0]])


def seen(az, el, r):
    """Desk-local point that the seated camera sees `az` degrees right and `el` degrees up of the
    middle of the screen, `r` metres away."""
    a, e, p = math.radians(az), math.radians(el), math.radians(SEAT_PITCH)
    x, u, f = r * math.sin(a) * math.cos(e), r * math.sin(e), r * math.cos(a) * math.cos(e)
    y = u * math.cos(p) - f * math.sin(p)
    z = u * math.sin(p) + f * math.cos(p)
    return [round(x, 4), round(y, 4), round(z - DESK_AHEAD, 4)]


def facing(el):
    """Tilt about x that turns a desk item's top towards the seat."""
    return [-(90 - SEAT_PITCH + el), 0, 0]


def bubble(name, az, el):
    return {"template": "SmsBubble", "name": name, "position": seen(az, el, 0.7), "scale": [0.05, 0.05, 0.05]}


def desk():
    # The cap (child 0) rests at 0.44 of the housing's height above its middle and sinks to 0.22
    # when pressed; the collider is larger than the housing, for a thumb.
    button = obj("Button", [{"type": "Kran_Input"}, mesh("box", DARK),
                            {"type": "BoxCollider", "is_trigger": True, "size": [2, 1.4, 2]}],
                 [part("Cap", "cylinder", [0.95, 0.2, 0.15, 1], (0, 0.44, 0), (0.8, 0.15, 0.8))],
                 position=seen(12.5, -20, 0.7), rotation=facing(-20), scale=[0.06, 0.06, 0.06])
    stick = obj("Stick", [], [
        part("Lever", "cylinder", [0.75, 0.75, 0.78, 1], (0, 0.03, 0), (0.008, 0.03, 0.008)),
        part("Knob", "sphere", [0.95, 0.2, 0.15, 1], (0, 0.06, 0), (0.022, 0.022, 0.022))],
        position=seen(-12.5, -23, 0.7))
    consoles = [part(f"Console {s}", "box", DARK, seen(12.5 * s, -24, 0.72), (0.09, 0.01, 0.07), facing(-24))
                for s in (-1, 1)]
    return obj("Desk", [], [bubble("Score", 0, 22), stick, bubble("Swipe", -9, -10), bubble("Press", 9, -10), button]
               + consoles, position=[0, 0, -0.1], scale=[1.0 / CABIN_SCALE] * 3)


def arrow(name, side, color):
    """A chevron beside the hook pointing to its side (+1 right, -1 left)."""
    return obj(name, [], [
        part("Up", "box", color, (0, 0.12, 0), (0.45, 0.12, 0.12), (0, 0, -35 * side)),
        part("Down", "box", color, (0, -0.12, 0), (0.45, 0.12, 0.12), (0, 0, 35 * side))],
        position=[0.85 * side, 0.35, 0], active=False)


def trolley():
    rope = obj("Rope", [], [part("Line", "box", DARK, (0, -0.5, 0), (0.05, 1, 0.05))], scale=[1, 3.5, 1])
    hook = obj("Hook", [], [
        obj("Block", [], [part("Sheave", "box", YELLOW, (0, 0.42, 0), (0.4, 0.3, 0.3)),
                          part("Shank", "box", DARK, (0, 0.18, 0), (0.08, 0.22, 0.08)),
                          part("Bill", "box", DARK, (0.07, 0.06, 0), (0.2, 0.06, 0.08))]),
        obj("Arrows", [], [arrow("Right", 1, [0.2, 1, 0.35, 1]), arrow("Left", -1, [0.2, 1, 0.35, 1])])],
        position=[0, -3.5, 0])
    carriage = part("Carriage", "box", DARK, (0, 0.1, 0), (0.6, 0.22, 0.7))
    return obj("Trolley", [], [rope, hook, carriage], position=list(TROLLEY))


def searchlight():
    beam = obj("Beam", [], [obj("Ray", [mesh("cylinder", [1, 0.95, 0.6, 0.18], "Unlit/Color", False, transparent=True)],
                                position=[0, 0, 4.5], rotation=[90, 0, 0], scale=[0.35, 4.5, 0.35])])
    lamp = part("Lamp", "sphere", [1, 0.95, 0.6, 1], (0, 0, 0), (0.3, 0.3, 0.3))
    return obj("Searchlight", [{"type": "Light", "kind": "point", "color": [0.75, 0.69, 0.01, 0.75], "intensity": 1.2,
                                "range": 12}], [beam, lamp], position=[0.45, 6.9, 1.4])


def tie(name, z, top=JIB_Y + 2.2, low=JIB_Y + 0.25):
    """A bar from the apex down to the jib at `z` (crane-local)."""
    drop = top - low
    tilt = math.degrees(math.atan2(drop, abs(z))) * (1 if z > 0 else -1)
    return part(name, "box", DARK, (0, (top + low) / 2, z / 2), (0.05, 0.05, math.hypot(drop, z)), (tilt, 0, 0))


def model():
    jib = part("Jib", "box", YELLOW, (0, JIB_Y, 5.7), (0.5, 0.5, 12.4))
    counter_jib = part("CounterJib", "box", YELLOW, (0, JIB_Y, -2.4), (0.5, 0.4, 4))
    weight = part("Counterweight", "box", [0.55, 0.55, 0.58, 1], (0, JIB_Y - 0.45, -3.9), (1.3, 1, 1.1))
    shell = obj("CabinShell", [], [
        part("Box", "box", YELLOW, (0, 0, 0.05), (1.0, 1.0, 1.2)),
        part("Glass", "box", [0.55, 0.8, 0.95, 1], (0, 0.05, 0.66), (0.85, 0.6, 0.04))],
        position=[CABIN[0], CABIN[1], CABIN[2]])
    apex = part("Apex", "box", YELLOW, (0, JIB_Y + 1.2, 0), (0.3, 2, 0.3))
    ties = [tie("Tie front", 7.0), tie("Tie back", -3.5)]
    top = obj("Top", [], [jib, counter_jib, weight, shell, apex, searchlight()] + ties)
    mast = obj("Mast", [], [part("Core", "box", YELLOW, (0, JIB_Y / 2, 0), (0.7, JIB_Y, 0.7))] +
               [part(f"Brace {k}", "box", DARK, (0, 0.8 + 0.9 * k, 0), (0.78, 0.08, 0.78)) for k in range(7)])
    base = part("Base", "box", [0.62, 0.6, 0.58, 1], (0, 0.2, 0), (1.6, 0.4, 1.6))
    # The mast is solid; the low plinth is not, so the hero can step close enough to climb in.
    # The solid box is narrower than the mast: the mesh keeps agents half a metre (plus a cell's
    # rounding) from it, and the use reaches only 1 m from the mast's middle.
    solid = {"center": [0, JIB_Y / 2, 0], "size": [0.4, JIB_Y, 0.4]}
    return obj("Body", [dict({"type": "BoxCollider"}, **solid), dict({"type": "NavObstacle"}, **solid)],
               [top, mast, base])


def crane(theme):
    electric = {"template": "Electric"}
    return obj("Kran", [{"type": "Kran", "_pref_par_Electric": electric, "_pref_Trans": {"template": "Kran_Truck"},
                         "_mat_But": [{"color": [0.2, 1, 0.3, 1]}, {"color": [0.95, 0.2, 0.15, 1]}],
                         "_cur_Cam": CAM, "_cur_Desk": DESK}],
               [obj("Cabin", [], [desk()], position=list(CABIN), scale=[CABIN_SCALE] * 3),
                trolley(), model(), use_ring(1, [1, 0.8, 0.2, 0.35])],
               position=list(CRANE), rotation=[0, HEADING, 0])


def loading_bay(theme):
    """Stripes on the floor where the transports stop (world z -6 to -2.4, crane x + 7)."""
    x = CRANE[0] + 7
    return obj("Loading bay", [], [part(f"Stripe {i}", "box", [1, 0.85, 0.2, 1], (x + 1.1 * s, 0.01, -4.2), (0.12, 0.02, 3.4))
                                   for i, s in enumerate((-1, 1))])


def stations(theme):
    return [crane(theme), loading_bay(theme)]


def piece(name, shape, color, position, scale, trims=()):
    """A piece the crane lifts: the object keeps scale 1 and hangs from the hook at its origin;
    its look is in its children."""
    return obj(name, [], [part("Shape", shape, color, (0, 0, 0), scale)] + list(trims), position=list(position))


def building(theme):
    """A small office block of eight pieces, foundation first: the crane lifts the group's
    children in order. The lead puts these into the construction area's group of the crane
    room: groups[i]["children"] = building(theme)."""
    b = theme.get("building", {})
    brick = b.get("brick", [[0.9, 0.35, 0.25, 1], [1, 0.55, 0.3, 1]])
    roof = b.get("roof", [0.25, 0.45, 0.95, 1])
    trim = b.get("trim", [0.97, 0.95, 0.9, 1])
    base = b.get("base", [0.6, 0.6, 0.62, 1])
    glass = [0.45, 0.7, 0.95, 1]

    def storey(k, y):
        windows = [part("Windows", "box", glass, (0, 0.05, 0), (2.02, 0.34, 1.42)),
                   part("Sill", "box", trim, (0, -0.16, 0), (2.06, 0.05, 1.46))]
        return piece(f"Storey {k}", "box", brick[k % 2], (0, y, 0), (1.9, 0.8, 1.3), windows)

    return [piece("Foundation", "box", base, (0, 0.1, 0), (2.5, 0.2, 1.8)),
            storey(1, 0.6),
            storey(2, 1.4),
            storey(3, 2.2),
            piece("Roof", "box", roof, (0, 2.68, 0), (2.3, 0.16, 1.7)),
            piece("Engine", "box", [0.55, 0.57, 0.6, 1], (0.55, 2.96, 0.2), (0.6, 0.4, 0.5),
                  [part("Fan", "cylinder", DARK, (0, 0.22, 0), (0.36, 0.02, 0.36))]),
            piece("Tank", "cylinder", trim, (-0.6, 3.0, -0.2), (0.45, 0.24, 0.45)),
            piece("Antenna", "cylinder", trim, (-0.2, 3.25, 0.45), (0.05, 0.55, 0.05))]
