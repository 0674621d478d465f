#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/level1.json, level2.json) from one description.

The rooms, hub and interface are laid out here so both levels share one structure; each level
picks its colours and room hints, and may give its rooms their own floors, places and dressing
(the harbour: tools/levels/harbour.py). Run from the repository root: python3 tools/make_levels.py.
The generated files are checked in and are ordinary scene files: they can be edited by hand.
"""
import importlib
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from levelkit import *  # noqa: E402,F401,F403
import make_sounds  # noqa: E402
from levels import crane, drones, effects, harbour, outfits, paint, places, printer, props  # noqa: E402
from levels.layers import unit_layer  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


def canvas(theme):
    help_screen = obj("Help", [rect(**STRETCH), image([0.05, 0.08, 0.15, 0.55], raycast=True), {"type": "Button", "press_scale": 1},
                               {"type": "HideOnTap"}],
                      [obj("Title", [rect(anchor_min=[0.5, 0.62], anchor_max=[0.5, 0.62], size_delta=[1300, 220]),
                                     text(theme["title"], 120, (1, 0.95, 0.55, 1))]),
                       obj("Hint", [rect(anchor_min=[0.5, 0.5], anchor_max=[0.5, 0.5], size_delta=[1300, 160]),
                                    text("Drag anywhere to run", 70)]),
                       obj("Tap", [rect(anchor_min=[0.5, 0.3], anchor_max=[0.5, 0.3], size_delta=[1300, 140]),
                                   text("TAP TO PLAY", 80, (0.6, 1, 0.6, 1))])])
    progress = obj("Progress", [rect(anchor_min=[0.5, 1], anchor_max=[0.5, 1], pivot=[0.5, 1], size_delta=[960, 76],
                                     anchored_position=[0, -150])],
                   [obj("Back", [rect(**STRETCH), image([0.1, 0.1, 0.15, 0.7], "panel.png", panel=True)]),
                    obj("Bar", [rect(anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[-24, -24])],
                        [obj("Fill", [rect(anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0, 0.5], size_delta=[0, 0]),
                                      image([0.35, 0.9, 0.4, 1], "panel.png")], scale=[0, 1, 1])])])
    joystick = obj("Joystick", [rect(**STRETCH)],
                   [obj("Base", [rect(size_delta=[340, 340]), image([1, 1, 1, 0.35], "base.png")],
                        [obj("Knob", [rect(size_delta=[170, 170]), image([1, 1, 1, 0.85], "knob.png")])])])
    money = obj("Money", [rect(anchor_min=[0, 1], anchor_max=[0, 1], pivot=[0, 1], size_delta=[460, 130],
                               anchored_position=[50, -260]), image([0.1, 0.1, 0.15, 0.7], "panel.png", panel=True)],
                [obj("Amount", [rect(**STRETCH), text("0$", 80, (0.55, 1, 0.5, 1))])])
    shop = obj("Shop", [rect(anchor_min=[1, 0], anchor_max=[1, 0], pivot=[1, 0], size_delta=[330, 170],
                             anchored_position=[-50, 80]), image([1, 0.72, 0.2, 1], "panel.png", True, True),
                {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text("SHOP", 80, (0.25, 0.12, 0.05, 1))])])
    def toggle(name, label, y):
        return obj(name, [rect(anchor_min=[1, 1], anchor_max=[1, 1], pivot=[1, 1], size_delta=[400, 110],
                               anchored_position=[-50, y]), image([0.1, 0.1, 0.15, 0.6], "panel.png", True, True),
                          {"type": "Button"}],
                   [obj("Label", [rect(**STRETCH), text(label, 52)])])
    settings = obj("Settings", [rect(**STRETCH), {"type": "Settings", "_but_Sound": "Canvas/Game/Hud/Settings/Sound",
                                                  "_but_Vibro": "Canvas/Game/Hud/Settings/Vibrate"}],
                   [toggle("Sound", "SOUND ON", -260), toggle("Vibrate", "VIBRATE ON", -385)])
    game_screen = obj("Game", [rect(**STRETCH)],
                      [obj("Hud", [rect(**STRETCH)], [progress, joystick, money, shop, settings] + printer.hud_objects(theme)),
                       obj("DetailHolder", [rect(size_delta=[320, 110])],
                           [obj("Detail", [rect(**STRETCH), text("", 72, (1, 1, 1, 1), panel=True)])])])
    lose = obj("Los", [rect(**STRETCH), image([0.35, 0.05, 0.05, 0.6], raycast=True)],
               [button("TRY AGAIN", [1, 0.5, 0.35, 1], [800, 220], anchor_min=[0.5, 0.35], anchor_max=[0.5, 0.35]),
                obj("Title", [rect(anchor_min=[0.5, 0.6], anchor_max=[0.5, 0.6], size_delta=[1300, 240]),
                              text("DEFEAT", 150, (1, 0.8, 0.7, 1))])])
    # Child 0 is the button, 1 the title (the hub takes them by index); the earnings label
    # after them is counted up by Celebrate, and the fanfare sounds as the screen shows.
    win = obj("Vic", [rect(**STRETCH), image([0.05, 0.25, 0.1, 0.55], raycast=True),
                      {"type": "AudioSource", "clip": "fanfare", "volume": 0.7}],
              [button("NEXT LEVEL", [0.4, 0.9, 0.4, 1], [800, 220], anchor_min=[0.5, 0.35], anchor_max=[0.5, 0.35]),
               obj("Title", [rect(anchor_min=[0.5, 0.6], anchor_max=[0.5, 0.6], size_delta=[1300, 240]),
                             text("VICTORY!", 150, (1, 0.95, 0.5, 1))]),
               obj("Earned", [rect(anchor_min=[0.5, 0.49], anchor_max=[0.5, 0.49], size_delta=[1300, 160]),
                              text("+0$", 110, (0.55, 1, 0.5, 1))])])
    celebrate = {"type": "Celebrate", "_pref_Fx": {"template": "Fx_Puff"}, "_pref_Sound": {"template": "Sound_win"},
                 "_ui_Earned": "Canvas/Vic/Earned"}
    return obj("Canvas", [{"type": "Canvas"}, rect(**STRETCH), celebrate], [help_screen, game_screen, lose, win])


def hub(theme):
    sounds = [f"Sound_{name}" for name in make_sounds.SLOTS]
    return obj("PROTO", [{"type": "PROTO",
                          "_cur_Soft": SOFT, "_cur_Para": PARA, "_cur_Acc": ACC, "_cur_Break": BREAK, "_cur_On": ON,
                          "_cur_Zig_Zag": ZIG,
                          "_pref_Audio": list(make_sounds.CLIPS),
                          "_ui_Canvas": "Canvas",
                          "_pref_Sound": [{"template": s} for s in sounds],
                          "_pref_ui_Sms": {"template": "Banner"},
                          "_pref_Sms": {"template": "SmsMoney"},
                          "_pref_Sms_Jewl": {"template": "SmsBubble"},
                          "_pref_Hp": {"template": "HpBar"},
                          "_pref_Use": {"template": "UseRing"},
                          "_tx_Use_S": USE_ICONS,
                          "_many": theme["money"], **outfits.hub_fields()["PROTO"]}])


def room_kind(kind):
    """The module under tools/levels/ that furnishes rooms of this kind, or None for a bare room."""
    if kind in (None, "construction"):
        return None
    return importlib.import_module(f"levels.{kind}")


def walls(theme, index, kind):
    """The floor of a room and its walls along the north and south: the floor comes first."""
    # Flat ground takes shadows but throws none worth drawing: only on the land beneath it.
    floor = obj("Floor", [mesh("box", theme["floor"][index % 2], shadows=False)], position=[0, -0.1, 0],
                scale=[STEP - 0.2, 0.2, 11.8])
    return [floor,
            obj("WallN", [mesh("box", theme["wall"]), {"type": "BoxCollider"}, {"type": "NavObstacle"}],
                position=[0, 1, 6.25], scale=[STEP, 2, 0.5]),
            obj("WallS", [mesh("box", theme["wall"]), {"type": "BoxCollider"}, {"type": "NavObstacle"}],
                position=[0, 0.4, -6.25], scale=[STEP, 0.8, 0.5])]


def room(index, theme, hints, kind=None):
    x = STEP * (index - 1)
    # The way on to the next room crosses the east edge here (room-local z), through a gate this wide.
    gz = theme.get("gates", {}).get(index, 0)
    gw = theme.get("gate_width", 6)
    # Children by index: 0 the barrier (opened when the room closes), 3 the sign (off once used).
    gate = obj("Gate", [{"type": "Next"}], [
        obj("Barrier", [mesh("box", theme["gate"][:3] + [0.55], transparent=True)], position=[0, 1.2, 0], scale=[0.3, 2.4, gw]),
        obj("PostL", [mesh("box", theme["wall"])], position=[0, 1.5, -gw / 2 - 0.3], scale=[0.6, 3, 0.6]),
        obj("PostR", [mesh("box", theme["wall"])], position=[0, 1.5, gw / 2 + 0.3], scale=[0.6, 3, 0.6]),
        obj("Sign", [mesh("box", [1, 0.85, 0.2, 1])], position=[0, 3.4, 0], scale=[0.4, 0.5, 1.6])],
        position=[6.5, 0, gz])
    waypoints = [obj(name, position=list(p)) for name, p in hints]
    # The arrow: a shaft and a head of two arms meeting at its tip, 2 m ahead of the hero.
    yellow = [1, 0.85, 0.2, 1]
    arrow = [obj("ArrowMesh", [mesh("box", yellow, "Unlit/Color", False)], position=[0, 0.05, 1.2], scale=[0.22, 0.05, 1.0])]
    arrow += [obj(f"Head{side}", [mesh("box", yellow, "Unlit/Color", False)], position=[0.19 * s, 0.05, 1.77],
                  rotation=[0, -40 * s, 0], scale=[0.22, 0.05, 0.62]) for side, s in (("L", -1), ("R", 1))]
    hint = obj("Hint", [{"type": "Help", "_b_Stay": True}], [
        obj("Arrow", [], arrow),
        obj("Target", [], [obj("Mark", [mesh("cylinder", [1, 0.85, 0.2, 0.6], "Unlit/Color", False, transparent=True)],
                               position=[0, 0.03, 0], scale=[1.2, 0.02, 1.2])])] + waypoints)
    ground = theme.get("walls", walls)(theme, index, kind)
    path = f"LEVEL/Room {index}"
    if kind == "construction":
        stations = construction_stations(theme, path)
    elif room_kind(kind):
        stations = room_kind(kind).stations(theme)
        # A level may leave some of a room's pieces out (a lighter guard in the second level).
        stations = [o for o in stations if o.get("name") not in theme.get("leave_out", {}).get(kind, ())]
    else:
        stations = []
    stations += theme.get("extras", {}).get(index, [])
    stations += effects.decorations(theme, index, gz, theme.get("signs", {}).get(index))
    stations += theme.get("dressing", props.dressing)(kind, theme, index)
    return obj(f"Room {index}", [], [gate, hint] + ground + stations, position=[x, 0, 0])


# Room 1 is a construction room: trash from the mines and rocks pays the factory for the pieces of
# the building, which the hero carries from the output pile to the model. Positions are local to
# the room (a level may place them its own way: its "construction" entry); the building stands in
# the construction area (0, 0, 5).
CONSTRUCTION = {"mines": [(-5.2, -4.2), (-2.6, -4.7)], "rocks": [(-5.6, 0.4), (-5.0, 2.8), (-3.2, 1.6)],
                "factory": (2.5, -4.6), "model": (0, 2.4), "pile": (4.6, 3.4), "hero": (-3, -2)}
TRASH_PER_MINE = 8
BOUNCE = curve([[0, 0, 0, 6], [0.3, 1, 0, 0], [1, 0, -2, 0]])
SQUASH = curve([[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]])


def mine(i, p):
    ore = [0.45, 0.42, 0.4, 1]
    return obj(f"Mine {i}", [{"type": "Mine", "_item_S": [{"template": "Trash"}] * TRASH_PER_MINE}], [
        use_ring(1, [1, 0.6, 0.2, 0.35]),
        part("Heap", "sphere", ore, (0, 0.25, 0), (1.3, 0.6, 1.1)),
        part("Cart", "box", [0.95, 0.55, 0.15, 1], (0.15, 0.45, -0.1), (0.7, 0.35, 0.5)),
        part("WheelL", "cylinder", [0.2, 0.2, 0.22, 1], (-0.1, 0.22, -0.38), (0.22, 0.04, 0.22), (90, 0, 0)),
        part("WheelR", "cylinder", [0.2, 0.2, 0.22, 1], (0.4, 0.22, -0.38), (0.22, 0.04, 0.22), (90, 0, 0)),
        part("Lump", "box", [0.3, 0.28, 0.26, 1], (-0.35, 0.55, 0.2), (0.3, 0.3, 0.3), (20, 35, 10))],
        position=[p[0], 0, p[1]])


def rock(i, p):
    grey = [[0.62, 0.6, 0.58, 1], [0.55, 0.53, 0.5, 1], [0.48, 0.46, 0.44, 1]]
    shapes = [part(f"Stage {k}", "sphere", grey[k], (0, 0.5 - 0.12 * k, 0), (1.3 - 0.3 * k, 1.0 - 0.25 * k, 1.2 - 0.3 * k),
                   (0, 30 * k, 8), active=(k == 0)) for k in range(3)]
    return obj(f"Rock {i}", [{"type": "Mine_X", "_pref_Partic": [{"template": "Debris"}] * 3,
                              "_pref_Stack_Tresh": {"template": "Trash"}, "_cur_Fx": SQUASH}],
               shapes + [use_ring(1, [0.7, 0.7, 0.75, 0.3])], position=[p[0], 0, p[1]])


def factory(theme, p):
    c = theme["factory"]
    grey = [0.3, 0.32, 0.36, 1]
    # The belts must sit at the child paths the factory scrolls: 0/0/0/0 and, for its pallet, 0/0/9.
    machine = obj("Machine", [], [
        obj("Conveyor", [], [
            obj("Belt", [mesh("box", [0.25, 0.25, 0.28, 1], texture="panel.png")], position=[-0.12, 0.78, 2.9],
                scale=[0.8, 0.06, 3.2]),
            part("Frame", "box", grey, (-0.12, 0.4, 2.9), (0.95, 0.7, 3.0))]),
        part("Housing", "box", c, (0, 0.9, 0), (2, 1.8, 2)),
        part("Roof", "box", [0.95, 0.95, 0.95, 1], (0, 1.9, 0), (2.2, 0.2, 2.2)),
        part("Chimney", "cylinder", grey, (0.6, 2.4, 0.5), (0.4, 0.5, 0.4)),
        part("Door", "box", [0.2, 0.5, 0.9, 1], (-0.12, 0.7, 1.0), (0.9, 1.0, 0.06)),
        part("Hopper", "box", [1, 0.85, 0.2, 1], (-0.6, 2.2, -0.4), (0.6, 0.5, 0.6), (0, 45, 0)),
        part("Lamp", "sphere", [0.3, 1, 0.4, 1], (0.8, 2.05, -0.8), (0.25, 0.25, 0.25)),
        part("LegA", "box", grey, (-0.12, 0.2, 4.2), (0.8, 0.4, 0.1)),
        part("Stripe", "box", [1, 0.85, 0.2, 1], (-1.01, 0.9, 0), (0.02, 0.3, 2.0)),
        part("PalletBelt", "box", [0.25, 0.25, 0.28, 1], (1.6, 0.6, 0), (1.4, 0.06, 0.6))])
    pallet = obj("Pallet", [{"type": "Pallet"}], [
        use_ring(2.5, [0.55, 0.35, 0.15, 0.25]),
        part("Boards", "box", [0.78, 0.56, 0.3, 1], (0, 0.1, 0), (1.7, 0.08, 1.2)),
        part("Runner", "box", [0.6, 0.42, 0.22, 1], (0, 0.03, 0), (1.7, 0.06, 0.3))],
        position=[3, 0, 0])
    counter = obj("Counter", [{"type": "TextMesh", "text": "", "size": 0.45, "bold": True, "color": [1, 1, 1, 1]}],
                  position=[0, 2.6, -1.05], rotation=[40, 0, 0])
    output = part("Output", "box", [1, 0.9, 0.35, 1], (-0.15, 0.02, 4.95), (1.8, 0.04, 1.3))
    # The housing is solid and cut out of the navigation mesh; the belt and the pile stay open.
    solid = {"center": [0, 0.9, 0], "size": [2, 1.8, 2]}
    body = obj("Body", [dict({"type": "BoxCollider"}, **solid), dict({"type": "NavObstacle"}, **solid)], [machine])
    return obj("Factory", [{"type": "Fact", "_pref_Detail_Ava": {"template": "Detail_Ava"}, "_cor_Trash_In": BOUNCE}],
               [body, use_ring(1.8, [1, 0.5, 0.2, 0.3]), output, counter, pallet],
               position=[p[0], 0, p[1]])


def model_station(theme, p):
    label = obj("Label", [{"type": "TextMesh", "text": "", "size": 0.3, "bold": True, "color": [1, 1, 1, 1]}],
                position=[0, 1.9, 0.3], rotation=[40, 0, 0])
    return obj("Model", [{"type": "Model", "_pref_par_Electric": {"template": "Electric"}}], [
        use_ring(1.25, [0.3, 0.9, 1, 0.35]),
        part("Plate", "box", [1, 0.85, 0.15, 1], (0, 0.04, 0), (1.8, 0.08, 1.2)),
        part("Post", "box", [0.95, 0.95, 0.95, 1], (0.7, 0.7, 0.4), (0.1, 1.4, 0.1)),
        part("Sign", "box", theme["gate"], (0, 1.5, 0.42), (1.5, 0.55, 0.05)),
        label],
        position=[p[0], 0, p[1]])


def layout(theme):
    """Where the construction room's stations and the hero stand."""
    return dict(CONSTRUCTION, **theme.get("construction", {}))


def construction_stations(theme, path):
    at = layout(theme)
    model = model_station(theme, at["model"])
    model["components"][0].update(places.model_fields(path + "/Reward Pile"))
    fact = factory(theme, at["factory"])
    out = ([mine(i + 1, p) for i, p in enumerate(at["mines"])] + [rock(i + 1, p) for i, p in enumerate(at["rocks"])] +
           [fact, model, places.reward_pile("Reward Pile", at["pile"])])
    if theme.get("drones"):
        out += drones.extra_stations(theme, path)
    return out


def piece(name, shape, color, position, scale, rotation=(0, 0, 0)):
    """A detail piece: the object keeps scale 1 (the model sets its scale while it flies in), the
    look is its child."""
    return obj(name, [], [part("Shape", shape, color, (0, 0, 0), scale)], position=list(position),
               rotation=list(rotation))


def house(theme):
    """A small brick house of 23 pieces, listed top first: the factory makes the last child first,
    so the foundation comes out of it first, then each course of bricks (the door with the
    lowest), the pillars, the roof and the chimney."""
    b = theme["building"]
    pieces = [piece("Chimney", "cylinder", b["trim"], (0.6, 2.55, 0.2), (0.3, 0.3, 0.3))]
    pieces += [piece(f"Roof {s}", "box", b["roof"], (0, 2.15, 0.42 * s), (2.8, 0.12, 1.05), (35 * s, 0, 0))
               for s in (-1, 1)]
    pieces += [piece(f"Pillar {i}", "cylinder", b["trim"], (x, 0.95, z), (0.24, 0.75, 0.24))
               for i, (x, z) in enumerate([(-1.2, -0.75), (1.2, -0.75), (-1.2, 0.75), (1.2, 0.75)])]
    for row in (2, 1, 0):
        if row == 0:
            pieces.append(piece("Door", "box", b["door"], (-0.6, 0.45, -0.75), (0.6, 0.48, 0.12)))
        y = 0.45 + 0.5 * row
        color = b["brick"][row % 2]
        pieces += [piece(f"Brick {row} front {i}", "box", color, (x, y, -0.75), (1.15, 0.48, 0.2))
                   for i, x in enumerate((-0.6, 0.6))]
        pieces += [piece(f"Brick {row} back", "box", color, (0, y, 0.75), (2.3, 0.48, 0.2)),
                   piece(f"Brick {row} left", "box", color, (-1.2, y, 0), (0.2, 0.48, 1.3)),
                   piece(f"Brick {row} right", "box", color, (1.2, y, 0), (0.2, 0.48, 1.3))]
    pieces = [p for p in pieces if p["name"] != "Brick 0 front 0"]  # the door takes its place
    pieces.append(piece("Foundation", "box", b["base"], (0, 0.1, 0), (2.7, 0.2, 1.8)))
    return pieces


def tower(theme):
    """A lighthouse of 21 pieces, listed top first (see house)."""
    b = theme["building"]
    pieces = [piece("Flag", "box", b["door"], (0.15, 3.95, 0), (0.3, 0.2, 0.03)),
              piece("Top", "sphere", b["trim"], (0, 3.7, 0), (0.35, 0.35, 0.35)),
              piece("Cap", "cylinder", b["roof"], (0, 3.45, 0), (0.9, 0.1, 0.9))]
    pieces += [piece(f"Window {i}", "box", [0.6, 0.9, 1, 1], (0.33 * x, 3.1, 0.33 * z), (0.3 + 0.1 * abs(z), 0.35, 0.3 + 0.1 * abs(x)))
               for i, (x, z) in enumerate([(1, 0), (-1, 0), (0, 1), (0, -1)])]
    pieces.append(piece("Lamp", "box", b["lamp"], (0, 3.1, 0), (0.55, 0.45, 0.55)))
    pieces += [piece(f"Rail {i}", "cylinder", b["trim"], (0.55 * x, 2.95, 0.55 * z), (0.07, 0.2, 0.07))
               for i, (x, z) in enumerate([(1, 1), (-1, 1), (1, -1), (-1, -1)])]
    pieces.append(piece("Balcony", "cylinder", b["roof"], (0, 2.7, 0), (1.6, 0.06, 1.6)))
    for i in reversed(range(6)):
        pieces.append(piece(f"Drum {i}", "cylinder", b["brick"][i % 2], (0, 0.35 + 0.4 * i, 0),
                            (1.3 - 0.08 * i, 0.2, 1.3 - 0.08 * i)))
    pieces.append(piece("Door", "box", b["door"], (0, 0.55, -0.62), (0.4, 0.6, 0.06)))
    pieces.append(piece("Foundation", "box", b["base"], (0, 0.08, 0), (2.0, 0.16, 2.0)))
    return pieces


def level(theme):
    kinds = theme.get("rooms") or ["construction"] + [None] * (len(theme["hints"]) - 1)
    rooms = [room(i + 1, theme, h, kinds[i]) for i, h in enumerate(theme["hints"])]
    modules = [m for m in dict.fromkeys(room_kind(k) for k in kinds) if m]
    groups = [obj(f"Group {i}") for i in range(len(rooms) + 1)]
    groups[1]["children"] = theme["build"](theme)
    # A cut-down theme (a test fixture's) may list fewer hints than rooms: only those rooms exist.
    for i, k in enumerate(kinds[:len(rooms)]):
        if k == "crane":
            groups[i + 1]["children"] = crane.building(theme)
        if k == "paint":
            groups[0]["children"] = paint.construction(theme)
    # Finished buildings travel on with the construction area, so each group has its own spot.
    for i, spot in theme.get("group_spots", {}).items():
        if i < len(groups):
            groups[i]["position"] = list(spot)
    construction = obj("Construction", [], groups, position=[0, 0, 5])
    length = STEP * len(rooms)
    hero = obj("Hero", [{"type": "Unit", "_magnit_radius": 2.5, "_stack_max": 5, "_max_hp": 100, "_all_hp": 100,
                         "_speed": 5, "_klan": 0},
                        {"type": "HERO"},
                        # The station uses of the construction room.
                        {"type": "User_Mine"}, {"type": "User_Mine_X"}, {"type": "User_Trash", "_magnit_radius": 2},
                        {"type": "User_Fact"}, {"type": "User_Pallet"}, {"type": "User_Detail"}, {"type": "User_Model"},
                        {"type": "User_Next"}, {"type": "Bot"}] + places.HERO_USES,
               [obj("Arrow", [mesh("box", [1, 1, 0.3, 1], "Unlit/Color", False)], position=[0, 2.6, 0], scale=[0.2, 0.2, 0.2]),
                outfits.hero_suit(theme)],
               position=[layout(theme)["hero"][0], 0, layout(theme)["hero"][1]], layer=unit_layer(0))
    objects = [
        obj("GAME", [{"type": "GAME", "_cur_Fly": FLY, **outfits.hub_fields()["GAME"], **crane.GAME_FIELDS}]),
        hub(theme),
        canvas(theme),
        printer.top_progress(theme, theme.get("top_progress", (2.3, 0, 5))),
        obj("JOY", [{"type": "JOY", "_show": True, "m_Raycaster": "Canvas"}]),
        obj("CameraRig", [], [obj("Follow", [], [
            obj("Main Camera", [{"type": "Camera", "main": True, "field_of_view": 50, "clear_color": theme["sky"]},
                                {"type": "OutlineEffect"}, {"type": "AudioSource", "clip": "whoosh", "play_on_awake": False},
                                {"type": "Cam_Fight"}],
                position=[0, 12, -9.5], rotation=[52, 0, 0])])]),
        obj("Sun", [{"type": "Light", "kind": "directional", "color": [1, 0.96, 0.9, 1], "intensity": 1.1, "shadows": True}],
            rotation=[50, -30, 0]),
        obj("Ground", [{"type": "NavSurface", "size": [length, 0.2, 12]}, {"type": "BoxCollider", "size": [length, 0.2, 12]}],
            position=[length / 2 - STEP / 2, -0.1, 0]),
        props.land(theme, length),
        props.outside(theme, length),
        # Under the effects: a quiet tune and the sound of the place, both muted with SOUND.
        obj("Music", [{"type": "AudioSource", "clip": theme["music"], "loop": True, "volume": 0.26}]),
        obj("Ambience", [{"type": "AudioSource", "clip": theme["ambience"], "loop": True, "volume": 0.3}]),
        obj("LEVEL", [{"type": "LEVEL"}], [construction] + rooms),
        hero,
    ]
    # Each room module may give the hero its station uses and add objects of its own at the top
    # level (vehicles' spawn points, shared templates' holders and so on).
    for m in modules:
        hero["components"] += [u for u in getattr(m, "HERO_USES", []) if u not in hero["components"]]
        objects += getattr(m, "extra_objects", lambda theme: [])(theme)
    return {"objects": objects}


# Room hints by kind, room-local: the arrow leads from one waypoint to the next, with a banner at
# each ("_" shows none). The first waypoint is where a room begins.
GATE = (6.5, 0, 0)
HINTS = {
    "printer": [("Money printers!", (-4, 0, 0)), ("Switch on the printer", (-2.5, 0, 3.6)),
                ("Collect the money", (-2.5, 0, 2.3)), ("Spend it in the SHOP", (0, 0, 0)), ("On to the next room", GATE)],
    "crane": [("The crane room!", (-4, 0, 0)), ("Climb into the crane", (-5, 0, -1))],
    "arena": [("Careful: guards!", (-4, 0, -2)), ("Buy a gun here", (-2.4, 0, -3.6)), ("Take them down!", (0, 0, 2.5)),
              ("_", GATE)],
    "fuel": [("The fuel station!", (-4, 0, -2)), ("Grab the nozzle", (0, 0, -3.4)), ("Fill up here", (-3.6, 0, 1.9))],
    "paint": [("The paint shop!", (-4, 0, -2)), ("Take the paint", (-3.6, 0, 2.6)), ("Paint the car!", (0, 0, 2.2))],
}


def construction_hints(title):
    return [(title, (-3, 0, -2)), ("Mine the trash!", (-4.6, 0, -3.6)), ("Feed the factory", (0.9, 0, -4.4)),
            ("Pick up the details", (2.35, 0, 0.9)), (title, (0, 0, 2.4))]


LEVELS = {
    "level1.json": {
        "title": "BUILD THE TOWN", "money": 0, "sky": [0.55, 0.8, 0.96, 1],
        "floor": [[0.55, 0.78, 0.45, 1], [0.5, 0.74, 0.42, 1]], "wall": [0.93, 0.88, 0.8, 1], "gate": [1, 0.45, 0.35, 1],
        "land": [0.4, 0.62, 0.34, 1], "music": "music_town", "ambience": "ambience_town",
        "factory": [1, 0.45, 0.3, 1], "build": house, "drones": True,
        "building": {"brick": [[0.9, 0.35, 0.25, 1], [1, 0.55, 0.3, 1]], "roof": [0.25, 0.45, 0.95, 1],
                     "trim": [0.97, 0.95, 0.9, 1], "door": [0.55, 0.3, 0.15, 1], "base": [0.6, 0.6, 0.62, 1]},
        "rooms": ["construction", "printer", "crane", "arena"], "group_spots": {3: (-3.4, 0, 0)},
        "hints": [construction_hints("Build the house!"), HINTS["printer"], HINTS["crane"], HINTS["arena"]],
        "extras": {2: [places.jewel("Jewel", (4.5, -3.5)), places.furniture("Sofa", (-5.2, -4.2), 30)]},
    },
    "level2.json": {
        "title": "THE HARBOUR", "money": 0, "sky": [0.98, 0.78, 0.6, 1],
        "floor": [[0.85, 0.76, 0.55, 1], [0.8, 0.72, 0.52, 1]], "wall": [0.6, 0.72, 0.85, 1], "gate": [0.35, 0.6, 1, 1],
        "land": [0.22, 0.5, 0.75, 1], "music": "music_harbour", "ambience": "ambience_harbour",
        "factory": [0.2, 0.75, 0.95, 1], "build": tower,
        "building": {"brick": [[0.95, 0.25, 0.25, 1], [0.97, 0.97, 0.95, 1]], "roof": [0.2, 0.3, 0.45, 1],
                     "trim": [1, 0.85, 0.2, 1], "door": [0.2, 0.55, 0.95, 1], "base": [0.5, 0.5, 0.55, 1],
                     "lamp": [1, 0.95, 0.5, 1]},
        # A harbour: quays over the sea, each room its own shape and layout (tools/levels/harbour.py),
        # the fuel station before the printers, the lighthouse out on its rock.
        "rooms": ["construction", "fuel", "printer", "paint", "arena"], "group_spots": {1: harbour.LIGHTHOUSE_SPOT},
        "harbour": True, "walls": harbour.walls, "dressing": harbour.dressing, "gates": harbour.GATES,
        "gate_width": harbour.GATE_WIDTH, "signs": harbour.SIGNS, "construction": harbour.CONSTRUCTION,
        "places": harbour.PLACES, "top_progress": harbour.TOP_PROGRESS, "cover": [0.55, 0.56, 0.58, 1],
        "leave_out": {"arena": ["Enemy 2", "Cover 3"]},
        "hints": harbour.hints("Build the lighthouse!"),
        "extras": {3: [places.jewel("Jewel", (4.2, -0.4), 2), places.furniture("Chair", (-2.4, -5.0), -20)]},
    },
}


def main():
    harbour.check_shapes()
    for name, theme in LEVELS.items():
        path = ROOT / "assets" / "scenes" / name
        path.write_text(json.dumps(level(theme), indent=1) + "\n")


if __name__ == "__main__":
    main()
