"""Fuel room: a fuel tanker that reverses in from the south edge once the hero comes near, its
nozzle on a hose, and a pump whose fan starts turning when the hero fills it.

The tanker is the Fuel station: its child 0 is the filling point at the pump's inlet, its child 1
the nozzle; it waits at room-local (0, 0, -11), out of the camera's sight, and parks at its place with
its rear (its origin, where the hose starts) towards the pump. The pump's fan runs on an animator
with the "Rotor" controller (assets/anim/Rotor.json): the animator drives humanoid bones only,
so the fan's hub is the object named "Hips".

A fuel room's gate should carry no Next: the tanker then stays parked with the nozzle hung on
the pump. A gate with a Next sends it away again once the fuelling is over.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from levelkit import mesh, obj, part, use_ring  # noqa: E402

HERO_USES = [{"type": "User_Fuel"}]

# Room-local x, z; a level may place them its own way (its "places" entry "fuel"). The tanker
# comes in from room-local (0, -11): its parking place stays within reach of the south edge's middle.
PLACES = {
    "park": (0, -1.5),     # the tanker's origin; it faces south (yaw 180)
    "pump": (-3.6, 3.0),   # the pump
    "inlet": (-3.6, 1.9),  # the filling point in front of it
}


def places(theme):
    return dict(PLACES, **theme.get("places", {}).get("fuel", {}))


def to_tanker(theme, x, z):
    """Room-local ground point into the tanker's own frame (it stands turned by 180 degrees)."""
    park = places(theme)["park"]
    return [-(x - park[0]), 0, -(z - park[1])]


def tanker(theme):
    c = theme.get("factory", [1, 0.45, 0.3, 1])
    steel, dark, tyre = [0.88, 0.9, 0.92, 1], [0.25, 0.26, 0.3, 1], [0.12, 0.12, 0.14, 1]
    wheels = [part(f"Wheel {i}", "cylinder", tyre, (x, 0.4, z), (0.8, 0.15, 0.8), (0, 0, 90))
              for i, (x, z) in enumerate([(-0.95, 0.9), (0.95, 0.9), (-0.95, 2.0), (0.95, 2.0), (-0.95, 3.9), (0.95, 3.9)])]
    point = obj("FillPoint", [], [
        obj("Ring", [mesh("cylinder", [1, 0.92, 0.1, 0.6], "Unlit/Color", False, transparent=True)],
            position=[0, 0.03, 0], scale=[1.6, 0.02, 1.6]),
        part("Pole", "cylinder", [1, 0.92, 0.1, 1], (0, 0.6, 0), (0.08, 0.6, 0.08)),
        part("Flag", "box", [1, 0.92, 0.1, 1], (0.2, 1.1, 0), (0.4, 0.25, 0.03))],
        position=to_tanker(theme, *places(theme)["inlet"]))
    nozzle = obj("Nozzle", [], [
        part("Grip", "box", [0.15, 0.15, 0.17, 1], (0, 0, 0), (0.07, 0.16, 0.07)),
        part("Body", "box", [1, 0.92, 0.1, 1], (0, 0.09, 0.06), (0.09, 0.08, 0.2)),
        part("Spout", "cylinder", dark, (0, 0.1, 0.22), (0.04, 0.09, 0.04), (90, 0, 0))],
        position=[0.7, 1.15, 0.12])
    return obj("Tanker", [{"type": "Fuel"}], [
        point,
        nozzle,
        use_ring(1, [1, 0.92, 0.1, 0.35]),
        part("Chassis", "box", dark, (0, 0.6, 2.45), (1.7, 0.3, 4.3)),
        part("Tank", "cylinder", steel, (0, 1.5, 1.85), (1.5, 1.4, 1.5), (90, 0, 0)),
        part("Stripe", "cylinder", c, (0, 1.5, 1.85), (1.54, 0.25, 1.54), (90, 0, 0)),
        part("Cab", "box", c, (0, 1.45, 4.0), (1.8, 1.5, 1.2)),
        part("Window", "box", [0.55, 0.8, 1, 1], (0, 1.75, 4.61), (1.5, 0.55, 0.03)),
        part("Reel", "cylinder", [1, 0.92, 0.1, 1], (0, 0.95, 0.3), (0.5, 0.12, 0.5), (90, 0, 0)),
        part("Bumper", "box", [0.95, 0.95, 0.95, 1], (0, 0.45, 0.25), (1.8, 0.15, 0.12))] + wheels,
        position=[places(theme)["park"][0], 0, places(theme)["park"][1]], rotation=[0, 180, 0])


def pump(theme):
    """The machine that takes the fuel: a tank on legs with a fan on top."""
    blades = [part(f"Blade {i}", "box", [0.95, 0.95, 0.95, 1], (0.45 * math.cos(a), 0, 0.45 * math.sin(a)),
                   (0.8, 0.04, 0.18), (0, -math.degrees(a), 8))
              for i, a in enumerate([0, 2 * math.pi / 3, 4 * math.pi / 3])]
    return obj("Pump", [{"type": "Animator", "controller": "Rotor"}], [
        obj("Base", [mesh("box", [0.3, 0.32, 0.36, 1]), {"type": "BoxCollider"}, {"type": "NavObstacle"}],
            position=[0, 0.15, 0], scale=[1.6, 0.3, 1.2]),
        part("Drum", "cylinder", [0.95, 0.75, 0.15, 1], (0, 0.95, 0), (1.1, 0.65, 1.1)),
        part("Inlet", "cylinder", [0.25, 0.26, 0.3, 1], (0, 0.6, -0.6), (0.2, 0.2, 0.2), (90, 0, 0)),
        part("Mast", "cylinder", [0.25, 0.26, 0.3, 1], (0, 1.85, 0), (0.12, 0.25, 0.12)),
        obj("Hips", [], [part("Hub", "cylinder", [0.9, 0.2, 0.2, 1], (0, 0, 0), (0.22, 0.06, 0.22))] + blades,
            position=[0, 2.12, 0])],
        position=[places(theme)["pump"][0], 0, places(theme)["pump"][1]])


def stations(theme):
    return [tanker(theme), pump(theme)]
