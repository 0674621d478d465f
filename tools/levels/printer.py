"""A printer room: two money printers against the back wall, the floor in front of them free.

The hero switches a printer on by stepping onto the disc at its front edge (the printer's own
origin; the use reaches 1 m from it). From then on the printer fills its ring, prints a batch
of money bundles onto the mat in front of it and, while the hero stands on the mat, turns them
into dollars that fly to him.

Printer layout the code relies on: child 1 of child 0 is the outlined housing; the trigger
sphere on the printer's own object is what the hero's use capsule finds (it reaches a little in
front of the machine, where the navigation mesh lets him stand; the machine's solid box sits on
its body). The machine stands behind its origin (local -z), and the printer faces the camera
(turned 180 degrees), so the pile lies in front of it, towards the player.
"""
from levelkit import obj, mesh, part, use_ring, rect, image, text, STRETCH

HERO_USES = [{"type": "User_Printer_X"}]

# Room-local origins, 1.7 m in front of the back wall's face, and the way each faces (yaw 180: the
# camera). A level may stand them its own way: its "places" entry "printer".
PRINTERS = [(-2.5, 4.3, 180), (2.5, 4.3, 180)]
DEPTH = 1.7  # the machine's depth behind its origin
GREY = [0.3, 0.32, 0.36, 1]


def printer(i, x, z, theme, yaw=180):
    color = theme.get("printer", [0.25, 0.6, 0.95, 1])
    box = {"center": [0, 0.8, -DEPTH / 2], "size": [1.8, 1.6, DEPTH]}
    body = obj("Body", [dict({"type": "BoxCollider"}, **box)], [
        part("Base", "box", GREY, (0, 0.15, -DEPTH / 2), (1.9, 0.3, DEPTH + 0.1)),
        part("Housing", "box", color, (0, 0.95, -DEPTH / 2), (1.7, 1.3, DEPTH - 0.1)),
        part("Roller", "cylinder", [0.92, 0.92, 0.9, 1], (0, 1.68, -DEPTH / 2), (0.34, 0.75, 0.34), (0, 0, 90)),
        part("Tray", "box", [0.85, 0.86, 0.88, 1], (0, 1.22, 0.12), (1.1, 0.06, 0.4), (-12, 0, 0)),
        part("Paper", "box", [0.97, 0.97, 0.93, 1], (0, 1.27, 0.1), (0.8, 0.02, 0.3), (-12, 0, 0)),
        part("Panel", "box", [0.12, 0.16, 0.25, 1], (-0.5, 0.85, 0.01), (0.45, 0.3, 0.04)),
        part("Lamp", "sphere", [0.35, 1, 0.4, 1], (0.6, 1.72, -0.35), (0.28, 0.28, 0.28)),
        part("Coin", "cylinder", [1, 0.82, 0.15, 1], (0.35, 0.85, 0.01), (0.3, 0.03, 0.3), (90, 0, 0))])
    pile_mat = part("PileMat", "box", [0.42, 0.62, 0.4, 1], (0.05, 0.01, 1.6), (1.6, 0.02, 1.5))
    return obj(f"Printer {i}", [
        {"type": "Printer_X", "_pref_Dollar": {"template": "Dollar"}, "_pref_Many": {"template": "MoneySheet"}},
        {"type": "SphereCollider", "is_trigger": True, "radius": 0.8, "center": [0, 0.5, 0]},
        dict({"type": "NavObstacle"}, **box)],
        [body, use_ring(1, [0.4, 1, 0.45, 0.35]), pile_mat],
        position=[x, 0, z], rotation=[0, yaw, 0])


def stations(theme):
    places = theme.get("places", {}).get("printer", PRINTERS)
    return [printer(i + 1, x, z, theme, yaw) for i, (x, z, yaw) in enumerate(places)]


def hud_objects(theme, path="Canvas/Game/Hud/Coins", camera="CameraRig/Follow/Main Camera"):
    """The coin counter, a panel just under the money label (top left). `path` is where the
    panel will sit in the scene (its "Count" child holds the counter) and `camera` the main
    camera, under which flying stars and money-fly effects are placed."""
    gold = (1, 0.85, 0.25, 1)
    count = obj("Count", [rect(anchor_min=[0, 0], anchor_max=[1, 1], size_delta=[-140, 0], anchored_position=[60, 0]),
                          text("0", 72, gold),
                          {"type": "CoinsInformer", "money_counter": path + "/Count", "cam": camera,
                           "moneyFly": {"template": "MoneyFly"}}])
    icon = obj("Icon", [rect(anchor_min=[0, 0.5], anchor_max=[0, 0.5], size_delta=[86, 86], anchored_position=[70, 0]),
                        image(list(gold), "icon_coin.png")])
    return [obj(path.rsplit("/", 1)[-1], [rect(anchor_min=[0, 1], anchor_max=[0, 1], pivot=[0, 1], size_delta=[460, 110],
                                               anchored_position=[50, -410]),
                                          image([0.1, 0.1, 0.15, 0.7], "panel.png", panel=True)], [icon, count])]


def top_progress(theme, position=(2.3, 0, 5)):
    """The room's progress as a glass column beside the building. `position` is in the world;
    one frame after start the bar moves under the construction area, keeping that placement.
    Child 1 is the fill: its x axis points up, so its x scale fills the column from the bottom."""
    fill = obj("Fill", [], [part("Level", "box", [0.35, 0.95, 0.4, 1], (1.2, 0, 0), (2.4, 0.3, 0.3))],
               position=[0, 0.08, 0], rotation=[0, 0, 90], scale=[0, 1, 1])
    return obj("TopProgress", [{"type": "TopProgress"}], [
        obj("Glass", [mesh("box", [0.75, 0.9, 1, 0.35], transparent=True)], position=[0, 1.28, 0], scale=[0.42, 2.5, 0.42]),
        fill,
        part("Base", "cylinder", GREY, (0, 0.04, 0), (0.7, 0.04, 0.7)),
        part("Star", "sphere", [1, 0.82, 0.15, 1], (0, 2.7, 0), (0.36, 0.36, 0.36))],
        position=list(position))
