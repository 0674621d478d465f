#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/level1.json, level2.json) from one description.

The rooms, hub and interface are laid out here so both levels share one structure; each level
picks its colours and room hints. Run from the repository root: python3 tools/make_levels.py.
The generated files are checked in and are ordinary scene files: they can be edited by hand.
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
STEP = 14  # metres between rooms along x


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, color, shader=None, shadows=True, **mat):
    m = {"color": color}
    if shader:
        m["shader"] = shader
    m.update(mat)
    c = {"type": "MeshRenderer", "mesh": shape, "materials": [m]}
    if not shadows:
        c["cast_shadows"] = False
    return c


def rect(**kw):
    r = {"type": "RectTransform"}
    r.update(kw)
    return r


STRETCH = {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}


def text(s, size, color=(1, 1, 1, 1), align="middle_center", bold=True):
    return {"type": "Text", "text": s, "font_size": size, "color": list(color), "alignment": align, "bold": bold,
            "raycast_target": False}


def image(color, texture=None, raycast=False):
    i = {"type": "Image", "color": color, "raycast_target": raycast}
    if texture:
        i["texture"] = texture
    return i


def button(label, color, size, **place):
    return obj(label.title(), [rect(size_delta=size, **place), image(color, "panel.png", True), {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text(label, 84)])])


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
                   [obj("Back", [rect(**STRETCH), image([0.1, 0.1, 0.15, 0.7], "panel.png")]),
                    obj("Bar", [rect(anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[-24, -24])],
                        [obj("Fill", [rect(anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0, 0.5], size_delta=[0, 0]),
                                      image([0.35, 0.9, 0.4, 1], "panel.png")], scale=[0, 1, 1])])])
    joystick = obj("Joystick", [rect(**STRETCH)],
                   [obj("Base", [rect(size_delta=[340, 340]), image([1, 1, 1, 0.35], "base.png")],
                        [obj("Knob", [rect(size_delta=[170, 170]), image([1, 1, 1, 0.85], "knob.png")])])])
    money = obj("Money", [rect(anchor_min=[0, 1], anchor_max=[0, 1], pivot=[0, 1], size_delta=[460, 130],
                               anchored_position=[50, -260]), image([0.1, 0.1, 0.15, 0.7], "panel.png")],
                [obj("Amount", [rect(**STRETCH), text("0$", 80, (0.55, 1, 0.5, 1))])])
    shop = obj("Shop", [rect(anchor_min=[1, 0], anchor_max=[1, 0], pivot=[1, 0], size_delta=[330, 170],
                             anchored_position=[-50, 80]), image([1, 0.72, 0.2, 1], "panel.png", True), {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text("SHOP", 80, (0.25, 0.12, 0.05, 1))])])
    game_screen = obj("Game", [rect(**STRETCH)],
                      [obj("Hud", [rect(**STRETCH)], [progress, joystick, money, shop]),
                       obj("DetailHolder", [rect(size_delta=[600, 120])],
                           [obj("Detail", [rect(**STRETCH), text("", 72, (1, 1, 1, 1))])])])
    lose = obj("Los", [rect(**STRETCH), image([0.35, 0.05, 0.05, 0.6], raycast=True)],
               [button("TRY AGAIN", [1, 0.5, 0.35, 1], [800, 220], anchor_min=[0.5, 0.35], anchor_max=[0.5, 0.35]),
                obj("Title", [rect(anchor_min=[0.5, 0.6], anchor_max=[0.5, 0.6], size_delta=[1300, 240]),
                              text("DEFEAT", 150, (1, 0.8, 0.7, 1))])])
    win = obj("Vic", [rect(**STRETCH), image([0.05, 0.25, 0.1, 0.55], raycast=True)],
              [button("NEXT LEVEL", [0.4, 0.9, 0.4, 1], [800, 220], anchor_min=[0.5, 0.35], anchor_max=[0.5, 0.35]),
               obj("Title", [rect(anchor_min=[0.5, 0.6], anchor_max=[0.5, 0.6], size_delta=[1300, 240]),
                             text("VICTORY!", 150, (1, 0.95, 0.5, 1))])])
    return obj("Canvas", [{"type": "Canvas"}, rect(**STRETCH)], [help_screen, game_screen, lose, win])


def curve(keys):
    return {"keys": keys}


SOFT = curve([[0, 0, 0, 0], [1, 1, 0, 0]])
PARA = curve([[0, 0, 0, 4], [0.5, 1, 0, 0], [1, 0, -4, 0]])
ACC = curve([[0, 0, 0, 0], [1, 1, 2, 2]])
BREAK = curve([[0, 0, 2, 2], [1, 1, 0, 0]])
ON = curve([[0, 0, 0, 0], [0.5, 1.2, 0, 0], [1, 1, 0, 0]])
ZIG = curve([[0, 0, 0, 0], [0.25, 1, 0, 0], [0.75, -1, 0, 0], [1, 0, 0, 0]])
FLY = curve([[0, 0, 0, 0], [1, 1, 1.5, 1.5]])


def hub(theme):
    sounds = ["Sound_click"] * 12
    sounds[5], sounds[7], sounds[8], sounds[11] = "Sound_pop", "Sound_build", "Sound_coin", "Sound_pop"
    return obj("PROTO", [{"type": "PROTO",
                          "_cur_Soft": SOFT, "_cur_Para": PARA, "_cur_Acc": ACC, "_cur_Break": BREAK, "_cur_On": ON,
                          "_cur_Zig_Zag": ZIG,
                          "_pref_Audio": ["crane", "pop", "build", "click", "engine", "fuel"],
                          "_ui_Canvas": "Canvas",
                          "_pref_Sound": [{"template": s} for s in sounds],
                          "_pref_ui_Sms": {"template": "Banner"},
                          "_pref_Sms": {"template": "SmsMoney"},
                          "_pref_Sms_Jewl": {"template": "SmsBubble"},
                          "_pref_Hp": {"template": "HpBar"},
                          "_pref_Use": {"template": "UseRing"},
                          "_tx_Use_S": ["icon_hand.png", "icon_pick.png", "icon_gear.png", "icon_coin.png"],
                          "_many": theme["money"]}])


def room(index, theme, hints):
    x = STEP * (index - 1)
    gate = obj("Gate", [], [
        obj("Barrier", [mesh("box", theme["gate"])], position=[0, 1.2, 0], scale=[0.3, 2.4, 6]),
        obj("PostL", [mesh("box", theme["wall"])], position=[0, 1.5, -3.3], scale=[0.6, 3, 0.6]),
        obj("PostR", [mesh("box", theme["wall"])], position=[0, 1.5, 3.3], scale=[0.6, 3, 0.6])],
        position=[6.5, 0, 0])
    waypoints = [obj(name, position=list(p)) for name, p in hints]
    hint = obj("Hint", [{"type": "Help"}], [
        obj("Arrow", [], [obj("ArrowMesh", [mesh("box", [1, 0.85, 0.2, 1], "Unlit/Color", False)],
                              position=[0, 0.05, 1.1], scale=[0.25, 0.05, 0.9])]),
        obj("Target", [], [obj("Mark", [mesh("cylinder", [1, 0.85, 0.2, 0.6], "Unlit/Color", False, transparent=True)],
                               position=[0, 0.03, 0], scale=[1.2, 0.02, 1.2])])] + waypoints)
    floor = obj("Floor", [mesh("box", theme["floor"][index % 2])], position=[0, -0.1, 0], scale=[STEP - 0.2, 0.2, 11.8])
    walls = [obj("WallN", [mesh("box", theme["wall"]), {"type": "BoxCollider"}, {"type": "NavObstacle"}],
                 position=[0, 1, 6.25], scale=[STEP, 2, 0.5]),
             obj("WallS", [mesh("box", theme["wall"]), {"type": "BoxCollider"}, {"type": "NavObstacle"}],
                 position=[0, 0.4, -6.25], scale=[STEP, 0.8, 0.5])]
    return obj(f"Room {index}", [], [gate, hint, floor] + walls, position=[x, 0, 0])


HAND = "Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand"
# The mining tool: child 0 of the figure's right hand, shown only while it mines.
PICK = obj("Pick", [], [
    obj("Handle", [mesh("box", [0.55, 0.36, 0.2, 1])], position=[0, -0.05, 0.25], scale=[0.05, 0.05, 0.6]),
    obj("Head", [mesh("box", [0.7, 0.72, 0.78, 1])], position=[0, -0.05, 0.55], scale=[0.45, 0.07, 0.07])],
    index=0)


def level(theme):
    rooms = [room(i + 1, theme, h) for i, h in enumerate(theme["hints"])]
    construction = obj("Construction", [], [obj(f"Group {i}") for i in range(len(rooms) + 1)], position=[0, 0, 5])
    length = STEP * len(rooms)
    hero = obj("Hero", [{"type": "Unit", "_magnit_radius": 2.5, "_stack_max": 5, "_max_hp": 100, "_all_hp": 100,
                         "_speed": 5, "_klan": 0},
                        {"type": "HERO"}],
               [obj("Arrow", [mesh("box", [1, 1, 0.3, 1], "Unlit/Color", False)], position=[0, 2.6, 0], scale=[0.2, 0.2, 0.2]),
                {"template": "Humanoid", "name": "Bot", "components": [{"type": "Animator", "controller": "Bot"}, {"type": "Bot"}],
                 "overrides": {HAND: {"children": [PICK]}}}],
               position=[-3, 0, -2], layer=10)
    objects = [
        obj("GAME", [{"type": "GAME", "_cur_Fly": FLY}]),
        hub(theme),
        canvas(theme),
        obj("JOY", [{"type": "JOY", "_show": True, "m_Raycaster": "Canvas"}]),
        obj("CameraRig", [], [obj("Follow", [], [
            obj("Main Camera", [{"type": "Camera", "main": True, "field_of_view": 50, "clear_color": theme["sky"]},
                                {"type": "OutlineEffect"}, {"type": "AudioSource", "clip": "whoosh", "play_on_awake": False}],
                position=[0, 12, -9.5], rotation=[52, 0, 0])])]),
        obj("Sun", [{"type": "Light", "kind": "directional", "color": [1, 0.96, 0.9, 1], "intensity": 1.1, "shadows": True}],
            rotation=[50, -30, 0]),
        obj("Ground", [{"type": "NavSurface", "size": [length, 0.2, 12]}, {"type": "BoxCollider", "size": [length, 0.2, 12]}],
            position=[length / 2 - STEP / 2, -0.1, 0]),
        obj("LEVEL", [{"type": "LEVEL"}], [construction] + rooms),
        hero,
    ]
    return {"objects": objects}


LEVELS = {
    "level1.json": {
        "title": "BUILD THE TOWN", "money": 0, "sky": [0.55, 0.8, 0.96, 1],
        "floor": [[0.55, 0.78, 0.45, 1], [0.5, 0.74, 0.42, 1]], "wall": [0.93, 0.88, 0.8, 1], "gate": [1, 0.45, 0.35, 1],
        "hints": [
            [("Welcome!", (-3, 0, -2)), ("Walk through the gate", (4, 0, 0)), ("_", (6.5, 0, 0))],
            [("_", (13, 0, 0)), ("Keep going!", (18, 0, 0))],
            [("Last room!", (28, 0, 0)), ("_", (32, 0, 0))],
        ],
    },
    "level2.json": {
        "title": "THE HARBOUR", "money": 0, "sky": [0.98, 0.78, 0.6, 1],
        "floor": [[0.85, 0.76, 0.55, 1], [0.8, 0.72, 0.52, 1]], "wall": [0.6, 0.72, 0.85, 1], "gate": [0.35, 0.6, 1, 1],
        "hints": [
            [("The harbour!", (-3, 0, -2)), ("_", (6.5, 0, 0))],
            [("_", (14, 0, 2)), ("Almost there", (18, 0, 0))],
            [("Final room", (28, 0, 0)), ("_", (32, 0, 0))],
        ],
    },
}


def main():
    for name, theme in LEVELS.items():
        path = ROOT / "assets" / "scenes" / name
        path.write_text(json.dumps(level(theme), indent=1) + "\n")


if __name__ == "__main__":
    main()
