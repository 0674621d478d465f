"""An arena room: armed enemies of team 1 behind cover at the back, and along the front the places
where the hero spends money: an aid kit, the three shop points (weapons, masks, suits), a thief
point and two worker points.

Run as a script from the repository root (python3 tools/levels/arena.py) to write the templates
the room and the combat code use under assets/templates/: the projectile (Bullet) with its impact
effect and shot sound, the enemies and the thief, the purchase points and their pause menus, and
the worker point with its badge.

What the code relies on:
- A fighter is a Unit whose child 0 is its suit (a Body on a humanoid figure with the shared
  controller; the suit's child 1 is the "Fit" box a menu preview is fitted by) and which holds a
  weapon (an Ataka) anywhere below it; the suit's set-up hangs the weapon in the right hand.
- The projectile flies on its team's shot layer and hurts at its first solid contact; walls stand
  on the walls layer and stop the weapons' sight rays (layers.py names them).
- A purchase menu: child 1 -> child 0 is the panel; the panel's children 0, 1 and 2 are the close,
  account and buy buttons (the first text inside each shows its label); the thief menu's panel
  child 3 is the preview slot.
- A worker's fill image and cost text hang in a screen canvas of their own (see
  extra_objects); the worker moves the image's holder over itself on the screen. Its `bot` is an
  object of the room, off until the worker is bought.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from levelkit import STRETCH, image, mesh, obj, part, rect, text, write_templates  # noqa: E402
import outfits  # noqa: E402
from layers import shot_layer, unit_layer  # noqa: E402


HERO_USES = [{"type": "User_Point"}]

# The enemies hold the back of the room: a hero crossing along the middle (z 0) to the gate stays
# out of their reach (5 m) unless he goes for them.
ENEMIES = [("Enemy 1", "Enemy", (-3.5, 4.9)), ("Enemy 2", "EnemyShotgun", (0.0, 5.3)), ("Enemy 3", "Enemy", (3.5, 4.9))]
COVER = [(-3.5, 3.8, 1.6), (3.5, 3.8, 1.6), (0.0, 4.2, 1.2)]  # x, z, width of the low walls they fire over
AID_KIT = (-5.2, -4.3)
SHOPS = [("ShopGuns", (-2.4, -4.5)), ("ShopMasks", (0.0, -4.5)), ("ShopSuits", (2.4, -4.5))]
THIEF_POINT = (5.0, -3.9)
WORKERS = [(-5.6, -1.8), (5.6, -1.8)]
BADGE_CANVAS = "WorkerBadges"
# A level may lay the arena out its own way: its "places" entry "arena" replaces any of these, by
# name (and "facing", the guards' yaw; "cover_along", covers that run north-south).
LAYOUT = {"enemies": ENEMIES, "cover": COVER, "aid_kit": AID_KIT, "shops": SHOPS, "thief": THIEF_POINT,
          "workers": WORKERS, "facing": 180, "cover_along": False}

# Templates -----------------------------------------------------------------------------------

SKIN = outfits.SKIN


def bullet():
    trail = obj("Trail", [], [part("TrailMesh", "box", [1, 0.95, 0.6, 1], (0, 0, -0.5), (0.1, 0.25, 1))])
    trail["children"][0]["components"][0]["materials"][0]["shader"] = "Unlit/Color"
    trail["children"][0]["components"][0]["cast_shadows"] = False
    return obj("Bullet", [
        {"type": "Rigidbody", "mass": 0.05, "use_gravity": False, "continuous": True},
        {"type": "SphereCollider", "radius": 0.14},
        {"type": "Out", "_damag": 10, "_speed": 18, "_life": 1.5, "fireLine": "Bullet/Trail",
         "fireFx": {"template": "Impact"}}],
        [obj("Shape", [mesh("sphere", [1, 0.85, 0.2, 1], "Unlit/Color", False)], scale=[0.14, 0.14, 0.3]), trail],
        layer=shot_layer(0))


def impact():
    return obj("Impact", [{"type": "ParticleSystem", "play_on_awake": True, "looping": False, "duration": 0.08,
                           "rate": 200, "lifetime": 0.3, "speed": 3, "spread": 70, "size": 0.09, "gravity": 0.5,
                           "color": [1, 0.9, 0.4, 1], "end_color": [1, 0.4, 0.1, 0], "max_particles": 20}])


def shot_sound():
    return obj("Sound_shot", [{"type": "AudioSource", "clip": "shot", "volume": 0.6}])


def gun(template, **tune):
    """One of the shop's weapons, tuned for a character of the level (free, with the shot sound)."""
    return {"template": template,
            "components": [dict({"type": "Ataka", "_price": 0, "_pref_Audio": {"template": "Sound_shot"}}, **tune)]}


def cap(color):
    head = "Hips/Spine/Chest/Neck/Head"
    return {head: [part("Cap", "box", color, (0, 0.3, 0.01), (0.29, 0.08, 0.29)),
                   part("Brim", "box", color, (0, 0.27, 0.17), (0.29, 0.03, 0.12))]}


def fighter(name, klan, hp, speed, colors, weapon, driver=None, loot=(), extra=None):
    unit = {"type": "Unit", "_max_hp": hp, "_all_hp": hp, "_speed": speed, "_klan": klan, "_stack_max": 0,
            "_pref_Item_S": [{"template": t} for t in loot]}
    suit = outfits.suit(name + "Suit", name, 0, hp, colors, 1.0, extra)
    return obj(name, [unit] + ([{"type": driver}] if driver else []), [suit, weapon], layer=unit_layer(klan))


def enemy():
    red, dark, boot, trim = [0.85, 0.2, 0.2, 1], [0.2, 0.2, 0.22, 1], [0.1, 0.08, 0.07, 1], [0.15, 0.15, 0.17, 1]
    return fighter("Enemy", 1, 60, 3, (red, dark, boot, trim), gun("Pistol", _distance=5, _reload=0.9),
                   loot=["Dollar"] * 3, extra=cap(trim))


def enemy_shotgun():
    purple, dark, boot, gold = [0.6, 0.15, 0.5, 1], [0.2, 0.2, 0.22, 1], [0.1, 0.08, 0.07, 1], [0.95, 0.8, 0.2, 1]
    return fighter("EnemyShotgun", 1, 80, 3, (purple, dark, boot, gold), gun("Shotgun", _distance=5, _reload=1.6),
                   loot=["Dollar"] * 5, extra=cap(gold))


def thief():
    grey, dark, boot, green = [0.25, 0.25, 0.3, 1], [0.12, 0.12, 0.15, 1], [0.08, 0.08, 0.08, 1], [0.3, 0.85, 0.4, 1]
    return fighter("Thief", 0, 80, 4.5, (grey, dark, boot, green), gun("Rifle", _distance=9, _reload=0.7),
                   driver="Thif", extra=cap(green))


def guard_bot():
    """What a worker point switches on: a guard of the hero's team that holds its post."""
    blue, dark, boot, gold = [0.2, 0.45, 0.85, 1], [0.2, 0.22, 0.3, 1], [0.1, 0.08, 0.07, 1], [1, 0.82, 0.15, 1]
    return fighter("GuardBot", 0, 120, 0, (blue, dark, boot, gold), gun("Pistol", _distance=7, _reload=0.7),
                   extra=cap(gold))


def button(name, label, color, size, pos, font=84, label_color=(1, 1, 1, 1)):
    return obj(name, [rect(size_delta=size, anchored_position=pos), image(color, "panel.png", True), {"type": "Button"}],
               [obj("Label", [rect(**STRETCH), text(label, font, label_color)])])


def menu(name, title, offer, extra):
    """A pause menu; `extra` goes into the panel from child 3 on (the thief's preview slot, 1000
    pixels tall at its middle)."""
    panel = obj("Panel", [rect(size_delta=[1200, 1900]), image([0.13, 0.14, 0.22, 0.96], "panel.png", True)],
                [button("Close", "X", [0.85, 0.3, 0.3, 1], [150, 150], [510, 860], 90),
                 button("Account", "0$", [0.2, 0.22, 0.32, 1], [520, 130], [0, 690], 72, (0.55, 1, 0.5, 1)),
                 button("Buy", "0$", [0.35, 0.85, 0.4, 1], [640, 210], [0, -770], 96)] + extra +
                [obj("Title", [rect(size_delta=[1000, 160], anchored_position=[-40, 850]), text(title, 96, (1, 0.95, 0.6, 1))]),
                 obj("Offer", [rect(size_delta=[1100, 120], anchored_position=[0, -570]), text(offer, 64)])])
    # The shade takes every touch, so no joystick starts under an open menu.
    return obj(name, [rect(**STRETCH)], [obj("Shade", [rect(**STRETCH), image([0, 0, 0, 0.55], raycast=True)]),
                                         obj("Frame", [rect(**STRETCH)], [panel])])


def menu_hp():
    red = [0.9, 0.2, 0.2, 1]
    cross = obj("Cross", [rect(size_delta=[420, 420], anchored_position=[0, 60]), image([1, 1, 1, 1], "circle.png")],
                [obj("Bar", [rect(size_delta=[260, 80]), image(red)]), obj("Post", [rect(size_delta=[80, 260]), image(red)])])
    return menu("MenuHp", "AID KIT", "Restore full health", [cross])


def menu_thif():
    return menu("MenuThif", "HIRE A THIEF", "He fights at your side",
                [obj("Preview", [rect(size_delta=[700, 1000], anchored_position=[0, 60])])])


def pad(color, ring):
    """The floor disc of a point (a cylinder is 2 high: these are 6 cm and 1 cm)."""
    return [part("Pad", "cylinder", color, (0, 0.03, 0), (1.8, 0.03, 1.8)),
            obj("Ring", [mesh("cylinder", ring, "Unlit/Color", False)], position=[0, 0.065, 0], scale=[1.4, 0.005, 1.4])]


def aid_kit():
    kit = obj("Kit", [], [part("Box", "box", [0.97, 0.97, 0.97, 1], (0, 0, 0), (0.7, 0.5, 0.3)),
                          part("Bar", "box", [0.9, 0.15, 0.15, 1], (0, 0, -0.16), (0.4, 0.12, 0.02)),
                          part("Post", "box", [0.9, 0.15, 0.15, 1], (0, 0, -0.16), (0.12, 0.4, 0.02))],
              position=[0, 0.75, 0.9])
    return obj("AidKit", [{"type": "Point_Hp", "_price": 50, "_pref_menu_Hp": {"template": "MenuHp"}}],
               pad([0.95, 0.95, 0.95, 1], [0.95, 0.3, 0.3, 1]) + [kit])


SHOP_LOOKS = {
    "ShopGuns": (0, [1, 0.72, 0.2, 1], [part("Gun", "box", [0.2, 0.2, 0.22, 1], (0, 0.85, 0.9), (0.7, 0.18, 0.14)),
                                         part("Grip", "box", [0.35, 0.22, 0.12, 1], (-0.22, 0.66, 0.9), (0.14, 0.3, 0.12))]),
    "ShopMasks": (1, [0.4, 0.7, 1, 1], [part("Mask", "sphere", [0.2, 0.65, 0.95, 1], (0, 0.85, 0.9), (0.55, 0.45, 0.2)),
                                        part("Eyes", "box", [0.08, 0.08, 0.1, 1], (0, 0.9, 0.79), (0.4, 0.08, 0.04))]),
    "ShopSuits": (2, [0.45, 0.9, 0.5, 1], [part("Shirt", "box", [0.3, 0.8, 0.4, 1], (0, 0.85, 0.9), (0.55, 0.6, 0.16)),
                                           part("Sleeves", "box", [0.3, 0.8, 0.4, 1], (0, 1.05, 0.9), (0.95, 0.18, 0.16))]),
}


def shop_point(name):
    kind, ring, sign = SHOP_LOOKS[name]
    return obj(name, [{"type": "Point_Shop", "_n_type": kind}], pad([0.25, 0.25, 0.3, 1], ring) + sign)


def thief_point():
    return obj("ThiefPoint", [{"type": "Point_Thif", "_price": 150, "_pref_Obj": {"template": "Thief"},
                               "_pref_menu_Thif": {"template": "MenuThif"}}],
               pad([0.2, 0.2, 0.25, 1], [0.65, 0.35, 0.95, 1]) + [
                   part("Hood", "sphere", [0.3, 0.28, 0.38, 1], (0, 0.9, 0.9), (0.5, 0.6, 0.5)),
                   obj("Eyes", [mesh("box", [1, 0.9, 0.3, 1], "Unlit/Color", False)], position=[0, 0.95, 0.66],
                       scale=[0.3, 0.06, 0.04])])


def worker_point():
    return obj("WorkerPoint", [{"type": "Worker", "cost": 100}], pad([0.3, 0.25, 0.18, 1], [1, 0.82, 0.15, 1]) + [
        part("Crate", "box", [0.7, 0.5, 0.28, 1], (0, 0.3, 0.9), (0.6, 0.6, 0.6)),
        part("Coin", "cylinder", [1, 0.82, 0.15, 1], (0, 0.75, 0.9), (0.4, 0.06, 0.4), (90, 0, 0))])


def worker_badge():
    fill = dict(image([0.3, 0.9, 0.35, 1], "ring.png"), fill_method="radial360", fill_amount=0)
    return obj("WorkerBadge", [rect(anchor_min=[0, 0], anchor_max=[0, 0], size_delta=[220, 220])],
               [obj("Back", [rect(**STRETCH), image([0.1, 0.1, 0.15, 0.6], "circle.png")]),
                obj("Fill", [rect(**STRETCH), fill]),
                obj("Cost", [rect(**STRETCH), text("100", 64, (1, 0.9, 0.3, 1))])])


def templates():
    return [bullet(), impact(), shot_sound(), enemy(), enemy_shotgun(), thief(), guard_bot(), menu_hp(), menu_thif(),
            aid_kit(), thief_point(), worker_point(), worker_badge()] + [shop_point(n) for n in SHOP_LOOKS]


# The room -------------------------------------------------------------------------------------

def at(template, name, p, **kw):
    o = {"template": template, "name": name, "position": [p[0], 0, p[1]]}
    o.update(kw)
    return o


def cover(i, x, z, width, theme, along=False):
    return obj(f"Cover {i}", [mesh("box", theme.get("cover", theme.get("wall", [0.6, 0.6, 0.62, 1]))),
                              {"type": "BoxCollider"}, {"type": "NavObstacle"}],
               position=[x, 0.4, z], scale=[0.4, 0.8, width] if along else [width, 0.8, 0.4])


def worker(i, p, room_path):
    """Worker point i and the guard it switches on, posted between the point and the room's middle."""
    badge = f"{BADGE_CANVAS}/Badge {i}"
    point = at("WorkerPoint", f"Worker {i}", p, components=[{
        "type": "Worker", "count_txt": badge + "/Cost", "fillProgress": badge + "/Fill",
        "bot": f"{room_path}/Guard {i}"}])
    guard = at("GuardBot", f"Guard {i}", (p[0] - 1.2 * (1 if p[0] > 0 else -1), p[1] + 1.2), active=False)
    return [point, guard]


def room_path(theme):
    """Where the arena sits in the scene: the workers name their guards by path."""
    kinds = theme.get("rooms") or []
    return f"LEVEL/Room {kinds.index('arena') + 1 if 'arena' in kinds else 2}"


def layout(theme):
    return dict(LAYOUT, **theme.get("places", {}).get("arena", {}))


def stations(theme):
    lay = layout(theme)
    out = [at(t, n, p, rotation=[0, lay["facing"], 0]) for n, t, p in lay["enemies"]]
    out += [cover(i + 1, x, z, w, theme, lay["cover_along"]) for i, (x, z, w) in enumerate(lay["cover"])]
    out.append(at("AidKit", "AidKit", lay["aid_kit"]))
    out += [at(t, t, p) for t, p in lay["shops"]]
    out.append(at("ThiefPoint", "ThiefPoint", lay["thief"]))
    for i, p in enumerate(lay["workers"]):
        out += worker(i + 1, p, room_path(theme))
    return out


def extra_objects(theme):
    """The worker badges' canvas, drawn under the game's own screens."""
    return [obj(BADGE_CANVAS, [{"type": "Canvas", "sort_order": -1}, rect(**STRETCH)],
                [dict({"template": "WorkerBadge"}, name=f"Badge {i + 1}") for i in range(len(layout(theme)["workers"]))])]


def main():
    write_templates(templates())


if __name__ == "__main__":
    main()
