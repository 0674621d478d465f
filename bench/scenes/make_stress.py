"""Writes the stress scenes the stress benchmark plays: stress_1.json, stress_4.json and
stress_16.json. Run from the repository root: python3 bench/scenes/make_stress.py.

At 1x: 100 armed characters, half of team 0 (Thief) and half of team 1 (Enemy). 24 of them are
shooters standing in facing pairs inside their weapons' reach, so they keep about 50 projectiles
in the air (they are given a great deal of health so the fight lasts); the other 76 are
carriers, each team's in a block of its own out of every weapon's reach, for the 1,000 carried
and flying items the benchmark adds at run time (a hit knocks a stack off, so the carriers stay
out of the fight). 20 working stations (8 mines, 4 factories with their pallets, 4 printers)
stand in a row of their own. At 4x and 16x everything is multiplied and the field grows with it,
so the density (and so the work per character) stays the same: only the count changes.
"""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
sys.path.insert(0, str(ROOT / "tools" / "levels"))
import make_levels  # noqa: E402
import outfits  # noqa: E402
import printer  # noqa: E402
from levelkit import obj  # noqa: E402

HERE = Path(__file__).parent
SHOOTER_PAIRS = 12  # at 1x: 24 shooters, about 50 projectiles in the air
CARRIERS = 38  # at 1x, of each team
PAIR_GAP = 4.0  # metres between the two fighters of a pair: inside both weapons' reach
SPACING = 3.0  # metres between neighbouring pairs and carriers
OUT_OF_REACH = 30.0  # metres between the blocks: past the longest weapon's reach (14)
HP = 1000000
THEME = {"title": "STRESS", "money": 0, "factory": [1, 0.45, 0.3, 1], "sky": [0.55, 0.8, 0.96, 1]}


SUITS = {"Thief": "ThiefSuit", "Enemy": "EnemySuit"}


def fighter(template, name, p, klan):
    unit = {"type": "Unit", "_max_hp": HP, "_all_hp": HP, "_klan": klan, "_stack_max": 100}
    # The suit sets its wearer's health when it is put on, so it carries the hit points too.
    suit = {SUITS[template]: {"components": [{"type": "Body", "_max_hp": HP}]}}
    return {"template": template, "name": name, "position": list(p), "rotation": [0, 0 if klan == 0 else 180, 0],
            "components": [unit], "overrides": suit}


def grid(n, row_gap):
    cols = max(1, int(math.sqrt(n)))
    spots = [((i % cols) * SPACING, (i // cols) * row_gap) for i in range(n)]
    return spots, cols * SPACING, math.ceil(n / cols) * row_gap


def fighters(scale):
    """The shooters' pairs (A/B), then each team's carriers (CA/CB) further along z."""
    out = []
    spots, width, depth = grid(SHOOTER_PAIRS * scale, PAIR_GAP + SPACING)
    for i, (x, z) in enumerate(spots):
        out.append(fighter("Thief", f"A{i}", (x, 0, z), 0))
        out.append(fighter("Enemy", f"B{i}", (x, 0, z + PAIR_GAP), 1))
    for team, (template, prefix) in enumerate((("Thief", "CA"), ("Enemy", "CB"))):
        spots, w, d = grid(CARRIERS * scale, SPACING)
        z0 = depth + OUT_OF_REACH
        for i, (x, z) in enumerate(spots):
            out.append(fighter(template, f"{prefix}{i}", (x, 0, z0 + z), team))
        width = max(width, w)
        depth = z0 + d
    return out, width, depth


def stations(z):
    out = [make_levels.mine(i + 1, (-20 + 4 * i, z)) for i in range(8)]
    for i in range(4):
        f = make_levels.factory(THEME, (-20 + 10 * i, z + 6))
        f["name"] = f"Factory {i + 1}"
        out.append(f)
    out += [printer.printer(i + 1, 16 + 4 * i, z + 16, THEME) for i in range(4)]
    return out


def scene(scale):
    people, width, depth = fighters(scale)
    size = max(width, 60) + 20
    ground_z = depth / 2 - 10
    hero = obj("Hero", [{"type": "Unit", "_magnit_radius": 0, "_stack_max": 5, "_max_hp": HP, "_all_hp": HP,
                         "_speed": 5, "_klan": 0}, {"type": "HERO"}],
               [obj("Arrow"), outfits.hero_suit(THEME)], position=[-25, 0, -25], layer=10)
    fields = outfits.hub_fields()
    hub = make_levels.hub(THEME)
    hub["components"][0].update(fields["PROTO"])
    span = max(size, depth + 60)
    objects = [
        obj("GAME", [dict({"type": "GAME", "_cur_Fly": make_levels.FLY}, **fields["GAME"])]),
        hub,
        make_levels.canvas(THEME),
        obj("JOY", [{"type": "JOY", "_show": True, "m_Raycaster": "Canvas"}]),
        obj("CameraRig", [], [obj("Follow", [], [
            obj("Main Camera", [{"type": "Camera", "main": True, "field_of_view": 50}, {"type": "OutlineEffect"}],
                position=[0, 12, -9.5], rotation=[52, 0, 0])])]),
        obj("Sun", [{"type": "Light", "kind": "directional", "intensity": 1.1, "shadows": True}], rotation=[50, -30, 0]),
        obj("Ground", [{"type": "NavSurface", "size": [span, 0.2, span]}, {"type": "BoxCollider", "size": [span, 0.2, span]}],
            position=[width / 2, -0.1, ground_z]),
        obj("LEVEL", [{"type": "LEVEL"}], [obj("Construction", position=[0, 0, -40]),
                                            obj("Room 1", [], [obj("Gate")] + stations(-30))]),
        obj("Templates", [], [{"template": "Trash", "name": "Trash"}], active=False),
        hero] + people
    return {"objects": objects}


def main():
    for scale in (1, 4, 16):
        (HERE / f"stress_{scale}.json").write_text(json.dumps(scene(scale), indent=1) + "\n")


if __name__ == "__main__":
    main()
