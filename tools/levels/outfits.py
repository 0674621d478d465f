"""Outfits and the shop screen: three weapons, three masks and three suits, and the shop screen
that sells them.

Run as a script from the repository root (python3 tools/levels/outfits.py) to write the templates
under assets/templates/. The level generator uses `hero_suit(theme)` for the figure the hero wears
and `hub_fields()` for the hub's and the room routine's fields.

What the code relies on:
- A suit is a humanoid figure (the rig of HumanoidRig) with an Animator and Body on its root; the
  mining tool is child 0 of its right hand; the spine bone holds only the chest (the shop's hero
  preview drops every other child of the spine, where station tools hang).
- Every outfit has a child at index 1, the "Fit" box: its local y scale is the piece's height and
  its placement the piece's centre and facing; the shop turns and scales the piece so that this
  box stands 400 pixels tall at the middle of its card, seen from the side (a suit's and a mask's
  box is turned so that they face the player).
- The weapon's set-up puts it in the right hand at a fixed placement, so each weapon's model is
  turned by GUN_TURN to point down the forearm with its grip in the fist.
- The shop screen: the SHOP on child 0 of the screen; the frame (child 0 of the SHOP) holds the
  close button, the money text, the hero-preview button, a title and the buy panel (index 4:
  name, label and values texts, then the buy button); the item lists go under child 1, the tabs
  under child 2. A list's child 0/0/0 holds its item cards.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from levelkit import STRETCH, image, mesh, obj, part, rect, text, write_templates  # noqa: E402

HAND = "Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand"
DEFAULT_SUIT = "Suit_Worker"
SHOT_SOUND = "Sound_hit"


def hero_suit(theme=None):
    """The suit the hero wears in the level scenes: an instance of the default suit template
    (its object name is the template's, which the shop and the saved progress know it by)."""
    return {"template": DEFAULT_SUIT}


def hub_fields():
    """Fields the lead puts on the level's objects: PROTO's shop templates and GAME's shared
    animator controller."""
    return {"PROTO": {"_pref_Shop": {"template": "UI_Shop/SHOP"}, "_pref_ui_Shop": {"template": "UI_Shop"}},
            "GAME": {"_Controler": "Hero"}}


# Rotations as 3x3 row-major matrices, the engine's Euler order (R = Ry * Rx * Rz).
def _rot(axis, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    if axis == "x":
        return [[1, 0, 0], [0, c, -s], [0, s, c]]
    if axis == "y":
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def _euler(e):
    return _mul(_rot("y", e[1]), _mul(_rot("x", e[0]), _rot("z", e[2])))


def _to_euler(m):
    sx = max(-1.0, min(1.0, -m[1][2]))
    x = math.asin(sx)
    if abs(sx) < 0.9999:
        y, z = math.atan2(m[0][2], m[2][2]), math.atan2(m[1][0], m[1][1])
    else:
        y, z = math.atan2(-m[2][0], m[0][0]), 0.0
    return [round(math.degrees(v) % 360, 3) for v in (x, y, z)]


def _transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def _gun_turn():
    """The model turn that makes a gun built along +z (grip down -y) point down the forearm (the
    hand's -y) with its grip towards the hand's -z, under the weapon's fixed hand placement."""
    hold = _transpose(_euler([5, 77.18, 255]))  # hand axes seen from the weapon
    barrel = _apply(hold, [0, -1, 0])
    up = _apply(hold, [0, 0, 1])
    right = [up[1] * barrel[2] - up[2] * barrel[1], up[2] * barrel[0] - up[0] * barrel[2],
             up[0] * barrel[1] - up[1] * barrel[0]]
    return [[right[i], up[i], barrel[i]] for i in range(3)]


GUN_TURN = _gun_turn()
GUN_EULER = _to_euler(GUN_TURN)

# The suits' faces and masks are shown to the player: the shop adds a quarter turn, the box
# takes it back and turns the piece round.
FACE_PLAYER = [0, 270, 0]


def fit_box(position, height, rotation=(0, 0, 0)):
    return obj("Fit", position=[round(v, 4) for v in position], rotation=list(rotation), scale=[1, round(height, 4), 1],
               index=1)


# Weapons -----------------------------------------------------------------------------------

METAL = [0.2, 0.21, 0.24, 1]
STEEL = [0.55, 0.57, 0.62, 1]
WOOD = [0.55, 0.33, 0.16, 1]


def barrel(name, color, z0, z1, radius, y=0.0):
    """A cylinder along +z from z0 to z1."""
    return part(name, "cylinder", color, (0, y, (z0 + z1) / 2), (radius * 2, (z1 - z0) / 2, radius * 2), (90, 0, 0))


def weapon(name, label, price, distance, reload, count, atak, parts, length, accent):
    model = obj("Model", [], parts + [part("Stripe", "box", accent, (0, 0.062, 0.05), (0.052, 0.012, 0.1))],
                rotation=GUN_EULER)
    centre = _apply(GUN_TURN, [0, 0.02, length / 2 - 0.05])
    return obj(name, [{"type": "Ataka", "_name": label, "_price": price, "_pref_Out": {"template": "Bullet"},
                       "_distance": distance, "_reload": reload, "_count": count, "_angle": 15, "_name_atak": atak,
                       "_pref_Audio": {"template": SHOT_SOUND}}],
               [model, fit_box(centre, length * 1.15, GUN_EULER)])


def pistol():
    parts = [part("Slide", "box", METAL, (0, 0.035, 0.07), (0.05, 0.055, 0.22)),
             part("Grip", "box", WOOD, (0, -0.03, -0.01), (0.045, 0.11, 0.06), (-12, 0, 0)),
             barrel("Muzzle", STEEL, 0.17, 0.2, 0.016, 0.04)]
    return weapon("Pistol", "Pistol", 100, 8, 0.8, 1, "Pistol", parts, 0.3, [1, 0.55, 0.1, 1])


def shotgun():
    parts = [barrel("BarrelL", METAL, 0.0, 0.5, 0.022, 0.05), barrel("Pump", WOOD, 0.18, 0.34, 0.03, 0.015),
             part("Receiver", "box", METAL, (0, 0.035, 0.0), (0.06, 0.07, 0.14)),
             part("Stock", "box", WOOD, (0, 0.0, -0.17), (0.055, 0.09, 0.24), (8, 0, 0)),
             part("Grip", "box", WOOD, (0, -0.04, -0.03), (0.045, 0.09, 0.05), (-15, 0, 0))]
    return weapon("Shotgun", "Shotgun", 250, 7, 1.4, 3, "Shotgun", parts, 0.75, [0.9, 0.15, 0.15, 1])


def rifle():
    parts = [barrel("Barrel", METAL, 0.1, 0.72, 0.014, 0.05),
             part("Body", "box", [0.3, 0.36, 0.3, 1], (0, 0.04, 0.08), (0.06, 0.08, 0.36)),
             barrel("Scope", [0.1, 0.1, 0.12, 1], 0.0, 0.2, 0.025, 0.11),
             part("Mag", "box", METAL, (0, -0.04, 0.12), (0.04, 0.1, 0.06), (15, 0, 0)),
             part("Stock", "box", [0.3, 0.36, 0.3, 1], (0, 0.01, -0.2), (0.05, 0.1, 0.22)),
             part("Grip", "box", METAL, (0, -0.04, -0.02), (0.04, 0.09, 0.05), (-15, 0, 0))]
    return weapon("Rifle", "Rifle", 400, 14, 1.0, 1, "Rifle", parts, 0.95, [0.3, 0.75, 1, 1])


# Masks: on the head bone, whose head box is centred 0.14 up, 0.26 wide, 0.27 tall -------------

def mask(name, label, price, speed, parts):
    return obj(name, [{"type": "Mask", "_name": label, "_price": price, "_speed": speed}],
               [obj("Model", [], parts), fit_box((0, 0.17, 0), 0.42, FACE_PLAYER)])


def cap():
    red = [0.9, 0.15, 0.15, 1]
    return mask("Mask_Cap", "Sport cap", 80, 6, [
        part("Crown", "sphere", red, (0, 0.27, 0.0), (0.29, 0.14, 0.29)),
        part("Brim", "box", red, (0, 0.255, 0.17), (0.24, 0.025, 0.16)),
        part("Button", "sphere", [1, 1, 1, 1], (0, 0.34, 0), (0.04, 0.03, 0.04))])


def visor():
    cyan = [0.15, 0.85, 0.95, 1]
    return mask("Mask_Visor", "Speed visor", 150, 7, [
        part("Glass", "box", cyan, (0, 0.17, 0.13), (0.3, 0.08, 0.04)),
        part("Band", "box", [0.1, 0.1, 0.12, 1], (0, 0.17, 0.0), (0.285, 0.05, 0.27)),
        part("Fin", "box", cyan, (0, 0.3, -0.02), (0.03, 0.08, 0.22))])


def helmet():
    yellow = [1, 0.8, 0.1, 1]
    return mask("Mask_Helmet", "Racing helmet", 300, 8, [
        part("Shell", "sphere", yellow, (0, 0.16, 0), (0.4, 0.41, 0.4)),
        part("Visor", "box", [0.08, 0.1, 0.18, 1], (0, 0.16, 0.18), (0.26, 0.11, 0.05)),
        part("Stripe", "box", [0.9, 0.15, 0.15, 1], (0, 0.3, 0), (0.07, 0.12, 0.4))])


# Suits --------------------------------------------------------------------------------------

SKIN = [0.96, 0.78, 0.62, 1]
PICK = obj("Pick", [], [
    obj("Handle", [mesh("box", [0.55, 0.36, 0.2, 1])], position=[0, -0.05, 0.25], scale=[0.05, 0.05, 0.6]),
    obj("Head", [mesh("box", [0.7, 0.72, 0.78, 1])], position=[0, -0.05, 0.55], scale=[0.45, 0.07, 0.07])],
    index=0, active=False)


def m(name, shape, color, position, scale, rotation=(0, 0, 0)):
    return part(name, shape, color, position, scale, rotation)


def suit(name, label, price, hp, c, bulk=1.0, extra=None):
    """A humanoid figure in colours c (shirt, trousers, shoes, trim); `bulk` widens the body and
    `extra` adds pieces by bone path."""
    b = bulk
    limbs = {}
    for side, x in (("Left", -1), ("Right", 1)):
        limbs[f"Hips/{side}UpperLeg"] = [m(f"{side}UpperLegMesh", "capsule", c[1], (0, -0.2, 0), (0.15 * b, 0.23, 0.15 * b))]
        limbs[f"Hips/{side}UpperLeg/{side}LowerLeg"] = [m(f"{side}LowerLegMesh", "capsule", c[1], (0, -0.2, 0), (0.13 * b, 0.22, 0.13 * b))]
        limbs[f"Hips/{side}UpperLeg/{side}LowerLeg/{side}Foot"] = [m(f"{side}FootMesh", "box", c[2], (0, -0.03, 0.04), (0.12 * b, 0.08, 0.23))]
        arm = f"Hips/Spine/Chest/{side}Shoulder/{side}UpperArm"
        limbs[arm] = [m(f"{side}UpperArmMesh", "capsule", c[0], (0, -0.13, 0), (0.12 * b, 0.16, 0.12 * b))]
        limbs[f"{arm}/{side}LowerArm"] = [m(f"{side}LowerArmMesh", "capsule", SKIN, (0, -0.12, 0), (0.09, 0.15, 0.09))]
        limbs[f"{arm}/{side}LowerArm/{side}Hand"] = [m(f"{side}HandMesh", "box", SKIN, (0, -0.05, 0), (0.08, 0.1, 0.06))]
    body = {
        "Hips": [m("HipsMesh", "box", c[1], (0, 0, 0), (0.33 * b, 0.17, 0.21 * b)),
                 m("BellyMesh", "box", c[0], (0, 0.22, 0), (0.31 * b, 0.25, 0.2 * b)),
                 m("Belt", "box", c[3], (0, 0.09, 0), (0.34 * b, 0.05, 0.22 * b))],
        "Hips/Spine/Chest": [m("ChestMesh", "box", c[0], (0, 0.13, 0), (0.42 * b, 0.3, 0.24 * b))],
        "Hips/Spine/Chest/Neck": [m("NeckMesh", "cylinder", SKIN, (0, 0.03, 0), (0.09, 0.05, 0.09))],
        "Hips/Spine/Chest/Neck/Head": [m("HeadMesh", "box", SKIN, (0, 0.14, 0), (0.26, 0.27, 0.26)),
                                       m("EyeL", "box", [0.1, 0.1, 0.12, 1], (-0.06, 0.17, 0.13), (0.04, 0.05, 0.02)),
                                       m("EyeR", "box", [0.1, 0.1, 0.12, 1], (0.06, 0.17, 0.13), (0.04, 0.05, 0.02)),
                                       m("Hair", "box", [0.3, 0.2, 0.12, 1], (0, 0.26, -0.02), (0.27, 0.05, 0.24))],
    }
    body.update(limbs)
    for path, pieces in (extra or {}).items():
        body.setdefault(path, []).extend(pieces)
    overrides = {path: {"children": pieces} for path, pieces in body.items()}
    overrides[HAND]["children"] = [PICK] + overrides[HAND]["children"]
    return {"template": "HumanoidRig", "name": name,
            "components": [{"type": "Animator", "controller": "Hero"},
                           {"type": "Body", "_name": label, "_price": price, "_max_hp": hp}],
            "overrides": overrides,
            "children": [fit_box((0, 0.95, 0), 1.95, FACE_PLAYER)]}


def worker():
    c = ([0.2, 0.55, 0.9, 1], [0.22, 0.25, 0.35, 1], [0.15, 0.12, 0.1, 1], [0.95, 0.7, 0.2, 1])
    return suit("Suit_Worker", "Worker", 100, 100, c, 1.0, {
        "Hips/Spine/Chest": [m("Pocket", "box", c[3], (0.1, 0.18, 0.125), (0.1, 0.08, 0.02))]})


def guard():
    olive, khaki, boot = [0.33, 0.45, 0.22, 1], [0.62, 0.56, 0.38, 1], [0.12, 0.1, 0.08, 1]
    vest = [0.2, 0.25, 0.15, 1]
    arm = "Hips/Spine/Chest/{0}Shoulder"
    return suit("Suit_Guard", "Guard", 200, 150, (olive, khaki, boot, vest), 1.1, {
        "Hips/Spine/Chest": [m("Vest", "box", vest, (0, 0.12, 0), (0.47, 0.3, 0.29)),
                             m("Pouch", "box", khaki, (-0.12, 0.05, 0.15), (0.1, 0.08, 0.04))],
        arm.format("Left"): [m("PadL", "sphere", vest, (-0.1, 0.02, 0), (0.18, 0.12, 0.2))],
        arm.format("Right"): [m("PadR", "sphere", vest, (0.1, 0.02, 0), (0.18, 0.12, 0.2))]})


def mech():
    red, grey, dark, glow = [0.85, 0.2, 0.15, 1], [0.6, 0.62, 0.66, 1], [0.2, 0.2, 0.24, 1], [0.3, 0.95, 1, 1]
    arm = "Hips/Spine/Chest/{0}Shoulder"
    leg = "Hips/{0}UpperLeg/{0}LowerLeg"
    return suit("Suit_Mech", "Mech armour", 450, 220, (red, grey, dark, glow), 1.3, {
        "Hips/Spine/Chest": [m("Plate", "box", grey, (0, 0.14, 0.02), (0.56, 0.36, 0.34)),
                             m("Core", "sphere", glow, (0, 0.16, 0.19), (0.12, 0.12, 0.05)),
                             m("Pack", "box", dark, (0, 0.12, -0.22), (0.36, 0.34, 0.14))],
        arm.format("Left"): [m("ShoulderL", "box", red, (-0.12, 0.04, 0), (0.24, 0.18, 0.26))],
        arm.format("Right"): [m("ShoulderR", "box", red, (0.12, 0.04, 0), (0.24, 0.18, 0.26))],
        leg.format("Left"): [m("KneeL", "box", grey, (0, 0.0, 0.08), (0.16, 0.14, 0.08))],
        leg.format("Right"): [m("KneeR", "box", grey, (0, 0.0, 0.08), (0.16, 0.14, 0.08))]})


WEAPONS = [pistol, shotgun, rifle]
MASKS = [cap, visor, helmet]
SUITS = [worker, guard, mech]


# The shop screen ----------------------------------------------------------------------------

INK = [0.12, 0.1, 0.2, 1]


def shop_screen():
    close = obj("Close", [rect(anchor_min=[1, 1], anchor_max=[1, 1], pivot=[1, 1], size_delta=[170, 170],
                               anchored_position=[-40, -70]), image([0.95, 0.3, 0.25, 1], "panel.png", True),
                          {"type": "Button"}],
                [obj("Label", [rect(**STRETCH), text("X", 96)])])
    money = obj("Money", [rect(anchor_min=[0, 1], anchor_max=[0, 1], pivot=[0, 1], size_delta=[420, 150],
                               anchored_position=[40, -80]), image([0.1, 0.1, 0.15, 0.85], "panel.png")],
                [obj("Amount", [rect(**STRETCH), text("0$", 88, (0.55, 1, 0.5, 1))])])
    hero = obj("Hero", [rect(anchor_min=[0, 1], anchor_max=[0, 1], size_delta=[620, 880], anchored_position=[350, -720]),
                        image([0.78, 0.88, 1, 1], "panel.png", True), {"type": "Button", "press_scale": 1}],
               [obj("Floor", [rect(anchor_min=[0.5, 0], anchor_max=[0.5, 0], size_delta=[520, 70],
                                   anchored_position=[0, 45]), image([0.55, 0.68, 0.85, 1], "circle.png")])])
    title = obj("Title", [rect(anchor_min=[0.5, 1], anchor_max=[0.5, 1], pivot=[0.5, 1], size_delta=[560, 170],
                               anchored_position=[0, -80]), text("SHOP", 120, (1, 0.85, 0.3, 1))])
    buy = obj("BuyPanel", [rect(anchor_min=[1, 1], anchor_max=[1, 1], size_delta=[620, 880], anchored_position=[-350, -720]),
                           image([1, 1, 1, 1], "panel.png")],
              [obj("Name", [rect(anchor_min=[0.5, 1], anchor_max=[0.5, 1], pivot=[0.5, 1], size_delta=[580, 150],
                                 anchored_position=[0, -40]), text("", 80, INK)]),
               obj("Label", [rect(anchor_min=[0, 0.5], anchor_max=[0, 0.5], pivot=[0, 0.5], size_delta=[330, 260],
                                  anchored_position=[40, 60]), text("", 60, (0.35, 0.35, 0.45, 1), "middle_left")]),
               obj("Values", [rect(anchor_min=[1, 0.5], anchor_max=[1, 0.5], pivot=[1, 0.5], size_delta=[240, 260],
                                   anchored_position=[-40, 60]), text("", 68, INK, "middle_right")]),
               obj("Buy", [rect(anchor_min=[0.5, 0], anchor_max=[0.5, 0], pivot=[0.5, 0], size_delta=[520, 190],
                                anchored_position=[0, 50]), image([0.3, 0.8, 0.35, 1], "panel.png", True), {"type": "Button"}],
                   [obj("Caption", [rect(**STRETCH), text("", 84)])])],
              active=False)
    frame = obj("Frame", [rect(**STRETCH)], [close, money, hero, title, buy])
    lists = obj("Lists", [rect(anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[-60, -1460], anchored_position=[0, -700])])
    tabs = obj("Tabs", [rect(anchor_min=[0.5, 1], anchor_max=[0.5, 1], pivot=[0.5, 1], size_delta=[1380, 170],
                             anchored_position=[0, -1220]),
                        {"type": "Grid", "_columns": 3, "_cell": [440, 160], "_gap": [20, 0]}])
    groups = [{"_name": "GUNS", "_dress_S": [{"template": f().get("name")} for f in WEAPONS]},
              {"_name": "MASKS", "_dress_S": [{"template": f()["name"]} for f in MASKS]},
              {"_name": "SUITS", "_dress_S": [{"template": f()["name"]} for f in SUITS]}]
    shop = obj("SHOP", [rect(**STRETCH),
                        {"type": "SHOP", "_type_S": groups, "_c_Bg_Group": [1, 0.8, 0.3, 1],
                         "_pref_But_Group": {"template": "UI_Shop_Tab"}, "_pref_Scroll": {"template": "UI_Shop_List"},
                         "_pref_But": {"template": "UI_Shop_Item"}}],
               [frame, lists, tabs])
    return obj("UI_Shop", [rect(**STRETCH), image([0.12, 0.16, 0.3, 0.96], raycast=True)], [shop])


def shop_tab():
    return obj("UI_Shop_Tab", [rect(size_delta=[440, 160]), image([0.9, 0.9, 0.9, 1], "panel.png", True), {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text("", 66, INK)])])


def shop_list():
    items = obj("Items", [rect(anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[0, -60], anchored_position=[0, -30]),
                          {"type": "Grid", "_columns": 3, "_cell": [420, 560], "_gap": [34, 40]}])
    return obj("UI_Shop_List", [rect(**STRETCH), image([0.93, 0.95, 1, 0.12], "panel.png")],
               [obj("Viewport", [rect(**STRETCH)], [obj("Content", [rect(**STRETCH)], [items])])])


def shop_item():
    return obj("UI_Shop_Item", [rect(size_delta=[420, 560], pivot=[0.5, 0.6]), image([1, 1, 1, 1], "panel.png", True),
                                {"type": "Button"}],
               [obj("Caption", [rect(anchor_min=[0.5, 0], anchor_max=[0.5, 0], pivot=[0.5, 0], size_delta=[400, 120],
                                     anchored_position=[0, 12]), text("", 64, (0, 0, 0, 1))])])


def templates():
    return [f() for f in WEAPONS + MASKS + SUITS] + [shop_screen(), shop_tab(), shop_list(), shop_item()]


def main():
    write_templates(templates())


if __name__ == "__main__":
    main()
