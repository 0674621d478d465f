"""Item places the lead adds to rooms: reward piles that pay stars into the coin counter, jewels and
furniture that the hero picks up by standing at them.

Run as a script from the repository root (python3 tools/levels/places.py) to write the templates
under assets/templates/: RewardPile (with its money item PileCoin), Jewel and Furniture.

How to use them in a room (room-local positions, in a room module's stations or by hand):
- reward_pile("Pile", (x, z)) makes a pile; point a Model's (or a crane's) `itemPlace` field at it
  with model_fields(path_of_the_pile). Each detail built in adds a coin; the hero standing within
  1.5 m collects them, ten a second, and each coin flies into the coin counter for 10. A pile needs
  a CoinsInformer in the scene (tools/levels/printer.py hud_objects).
- jewel("Jewel", (x, z), id) lays a jewel: id 0 is taken at once, any other after a second's hold.
  furniture("Chair", (x, z)) a piece of furniture, taken after the hero's User_Furnit time.
  Both ride on the hero's back once taken. The hero needs HERO_USES for them.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from levels.layers import ITEMS  # noqa: E402
from levelkit import mesh, obj, part, write_templates  # noqa: E402


HERO_USES = [{"type": "User_Jewl"}, {"type": "User_Furnit", "_time_use": 0.5}]

GOLD = [1, 0.82, 0.15, 1]


def pile_coin():
    return obj("PileCoin", [], [part("Coin", "cylinder", GOLD, (0, 0.04, 0), (0.36, 0.04, 0.36)),
                                obj("Mark", [mesh("cylinder", [1, 0.93, 0.5, 1], shadows=False)], position=[0, 0.082, 0],
                                    scale=[0.2, 0.004, 0.2])])


def reward_pile_template():
    # Coins stand in two columns and four rows, a quarter of offset.y higher each.
    return obj("RewardPile", [{"type": "ItemPlace", "factor": 1, "point": "RewardPile/Base", "offset": [0.42, 0.4, 0.42],
                               "prefab": {"template": "PileCoin"}}],
               [obj("Base", position=[-0.21, 0, -0.3]),
                part("Mat", "box", [0.55, 0.42, 0.12, 1], (0, 0.01, 0), (1.4, 0.02, 1.4))])


def jewel_template():
    gem = obj("Gem", [], [part("Crown", "box", [0.3, 0.85, 1, 1], (0, 0.08, 0), (0.34, 0.34, 0.34), (45, 0, 45)),
                          obj("Shine", [mesh("sphere", [0.85, 1, 1, 1], "Unlit/Color", False)], position=[0.07, 0.22, -0.07],
                              scale=[0.1, 0.1, 0.1])],
              position=[0, 0.3, 0])
    # The box lands a scattered jewel on the floor; the loose-items layer lets it pass walkers.
    return obj("Jewel", [{"type": "Outline", "color_index": 2},
                         {"type": "BoxCollider", "size": [0.4, 0.45, 0.4], "center": [0, 0.38, 0]},
                         {"type": "Stack_Jewl", "_id": 1, "_Outline": "Jewel"}],
               [gem], layer=ITEMS)


def furniture_template():
    wood, leg = [0.75, 0.5, 0.3, 1], [0.5, 0.32, 0.18, 1]
    legs = [part(f"Leg {i}", "box", leg, (x, 0.2, z), (0.06, 0.42, 0.06))
            for i, (x, z) in enumerate([(0.2, 0.2), (-0.2, 0.2), (0.2, -0.2), (-0.2, -0.2)])]
    chair = obj("Chair", [], [part("Seat", "box", wood, (0, 0.45, 0), (0.5, 0.08, 0.5)),
                              part("Back", "box", wood, (0, 0.75, -0.22), (0.5, 0.55, 0.07))] + legs)
    # The box is what it stands on: a piece is not kinematic while it lies about.
    return obj("Furniture", [{"type": "Outline", "color_index": 1}, {"type": "BoxCollider", "size": [0.5, 1, 0.5],
                                                                        "center": [0, 0.5, 0]},
                             {"type": "Stack_Furnit", "_Outline": "Furniture"}],
               [chair])


def templates():
    return [pile_coin(), reward_pile_template(), jewel_template(), furniture_template()]


def reward_pile(name, p, factor=1, count=0):
    return {"template": "RewardPile", "name": name, "position": [p[0], 0, p[1]],
            "components": [{"type": "ItemPlace", "factor": factor, "count": count}]}


def model_fields(pile_path):
    """The Model (or crane) fields that feed the pile at `pile_path` (a scene path)."""
    return {"itemPlace": pile_path}


def jewel(name, p, jewel_id=1):
    return {"template": "Jewel", "name": name, "position": [p[0], 0, p[1]],
            "components": [{"type": "Stack_Jewl", "_id": jewel_id}]}


def furniture(name, p, turn=0):
    return {"template": "Furniture", "name": name, "position": [p[0], 0, p[1]], "rotation": [0, turn, 0]}


def main():
    write_templates(templates())


if __name__ == "__main__":
    main()
