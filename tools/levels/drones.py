"""Carriers for a construction room: two flying drones that take loads from the room's rocks to
the factory's pallet, a cargo bay on the south wall whose crane swings cars of trash in once the
hero comes to the middle of the room, and a porter that walks the cars' trash to the factory.

Positions are local to the room and fit the first level's layout in tools/make_levels.py (CONSTRUCTION). References are scene paths, so they need the room's path in the level ("LEVEL/Room 1" for
the construction room).
"""
from levelkit import obj

ROOM = "LEVEL/Room 1"
ROCKS = 3  # "Rock 1" .. "Rock 3" of the construction room

# The pallet stands 3 units along x from the factory at (2.5, -4.6); drones drop 2 units north
# of it. The bay stands just outside the south wall between the second mine and the factory: its
# crane swings each car over the wall to (-0.3, -5), and it calls its cars once the hero is within
# 4 of the point 10 units north of it, which the way to the model crosses.
DRONE_DROP = (5.5, 0, -2.6)
BAY = (-0.3, 0, -7.0)
PORTER_HOME = (-1.6, 0, -3.6)
PORTER_DROP = (0.9, 0, -3.2)


def marker(name, p):
    return obj(name, position=list(p))


def drone(name, room, rocks, start):
    return {"template": "Drone", "name": name, "position": list(start),
            "components": [{"type": "Drone", "startPos": [f"{room}/Rock {i}" for i in rocks],
                            "endPos": f"{room}/Drone Drop", "dropPallet": f"{room}/Factory/Pallet",
                            "speed": 3.5}]}


def extra_stations(theme, room=ROOM):
    order = list(range(1, ROCKS + 1))
    return [
        marker("Drone Drop", DRONE_DROP),
        marker("Porter Drop", PORTER_DROP),
        drone("Drone A", room, order, DRONE_DROP),
        drone("Drone B", room, order[::-1], (DRONE_DROP[0] - 1.2, 0, DRONE_DROP[2] + 0.6)),
        {"template": "CargoBay", "name": "Cargo Bay", "position": list(BAY)},
        {"template": "Porter", "name": "Porter", "position": list(PORTER_HOME),
         "components": [{"type": "Drone2", "startPos": f"{room}/Cargo Bay", "endPos": f"{room}/Porter Drop",
                         "dropPallet": f"{room}/Factory"}]},
    ]


# The cars' loads are taken by the hero's trash magnet, which the construction room's hero has.
HERO_USES = [{"type": "User_Trash", "_magnit_radius": 2}]
