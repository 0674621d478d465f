"""Builders shared by the level generator and the room modules under tools/levels/.

Each returns plain dicts in the scene-file format; see tools/make_levels.py for how a level is put
together from them.
"""

import json
from pathlib import Path

STEP = 14  # metres between rooms along x
TEMPLATES = Path(__file__).resolve().parent.parent / "assets" / "templates"


def write_templates(templates):
    """Each template into assets/templates/NAME.json, as a room module's main() writes them."""
    for t in templates:
        (TEMPLATES / (t["name"] + ".json")).write_text(json.dumps(t, indent=1) + "\n")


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


def text(s, size, color=(1, 1, 1, 1), align="middle_center", bold=True, panel=False):
    t = {"type": "Text", "text": s, "font_size": size, "color": list(color), "alignment": align, "bold": bold,
         "raycast_target": False}
    if panel:
        t["panel"] = True
    return t


def image(color, texture=None, raycast=False, panel=False):
    """`panel`: a counter, button or banner of the interface, which text in the world keeps off."""
    i = {"type": "Image", "color": color, "raycast_target": raycast}
    if texture:
        i["texture"] = texture
    if panel:
        i["panel"] = True
    return i


def button(label, color, size, **place):
    return obj(label.title(), [rect(size_delta=size, **place), image(color, "panel.png", True), {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text(label, 84)])])


def curve(keys):
    return {"keys": keys}


SOFT = curve([[0, 0, 0, 0], [1, 1, 0, 0]])
PARA = curve([[0, 0, 0, 4], [0.5, 1, 0, 0], [1, 0, -4, 0]])
ACC = curve([[0, 0, 0, 0], [1, 1, 2, 2]])
BREAK = curve([[0, 0, 2, 2], [1, 1, 0, 0]])
ON = curve([[0, 0, 0, 0], [0.5, 1.2, 0, 0], [1, 1, 0, 0]])
ZIG = curve([[0, 0, 0, 0], [0.25, 1, 0, 0], [0.75, -1, 0, 0], [1, 0, 0, 0]])
FLY = curve([[0, 0, 0, 0], [1, 1, 1.5, 1.5]])


# Ring icons by index: 1 printers, 2 pick-ups, 5 purchase points, 7 mines, 8 the other stations.
USE_ICONS = ["icon_hand.png", "icon_coin.png", "icon_hand.png", "icon_hand.png", "icon_hand.png", "icon_coin.png",
             "icon_hand.png", "icon_pick.png", "icon_gear.png"]


def part(name, shape, color, position, scale, rotation=(0, 0, 0), **kw):
    return obj(name, [mesh(shape, color)], position=list(position), scale=list(scale), rotation=list(rotation), **kw)


def use_ring(radius, color):
    """The flat disc that shows how close the hero must come to use a station."""
    return obj("UseArea", [mesh("cylinder", color, "Unlit/Color", False, transparent=True)],
               position=[0, 0.02, 0], scale=[2 * radius, 0.01, 2 * radius])
