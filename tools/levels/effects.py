"""Decorations a level designer places in a room: invisible edges that keep team-1 characters
and loose items in the room while the hero walks on, a bobbing arrow over the exit gate, a pad
before the gate that lights while the hero stands on it, and a spinning sign in a corner; the
first room also greets the player with a puff of confetti.

Positions are local to the room (floor x -7..7, z -6..6, exit gate at x 6.5). Key H hides the
arrow and the sign for clean screenshots.
"""
from levelkit import STEP, obj, mesh
from levels.layers import OBST

EDGE_X = STEP / 2 - 0.1


def edge(name, x):
    """An invisible wall on the obstacle layer: team 0 and all projectiles pass, team 1 and items do not.
    Team-1 agents also plan their paths around it."""
    return obj(name, [{"type": "BoxCollider"}, {"type": "NavObstacle", "team": 1},
                      mesh("box", [1, 0.2, 0.2, 0.3], "Unlit/Color", False, transparent=True), {"type": "Obst"}],
               position=[x, 1.5, 0], scale=[0.2, 3, 11.8], layer=OBST)


def gate_pad(theme, gate_z=0):
    glow = obj("Glow", [mesh("box", theme["gate"][:3] + [0.45], "Unlit/Color", False, transparent=True)],
               position=[0, -0.49, 0], scale=[1, 0.01, 1])
    width = theme.get("gate_width", 6) - 0.2
    return obj("Gate Pad", [{"type": "fx_Area"}], [glow], position=[5.5, 1, gate_z], scale=[1.4, 2, width])


def decorations(theme, room_index, gate_z=0, sign=None):
    """`gate_z`: where the exit gate crosses the east edge; `sign`: the (x, z) of the corner sign."""
    sx, sz = sign or (-6.3, 5.3)
    out = [
        edge("Edge W", -EDGE_X),
        edge("Edge E", EDGE_X),
        gate_pad(theme, gate_z),
        {"template": "Fx_Arrow", "name": "Gate Arrow", "position": [6.5, 4.0, gate_z]},
        {"template": "Fx_Sign", "name": "Corner Sign", "position": [sx, 0, sz]},
    ]
    if room_index == 1:
        out.append({"template": "Fx_Puff", "name": "Welcome Puff", "position": [-3, 0.2, -2]})
    return out
