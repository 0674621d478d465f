"""The game's physics layers by name, read from src/game/Layers.h so that the level tools and the
code never disagree: WALLS, STVOR, SHOTS, UNITS, CRANE_PIECE, PAINT, OBST, ITEMS, DOLLAR, and
unit_layer / shot_layer for a team (_klan)."""

import re
from pathlib import Path

_HEADER = Path(__file__).resolve().parents[2] / "src" / "game" / "Layers.h"
_FOUND = dict(re.findall(r"inline constexpr int kLayer_(\w+) = (\d+);", _HEADER.read_text()))
if not _FOUND:
    raise SystemExit(f"{_HEADER}: no 'inline constexpr int kLayer_<Name> = <n>;' lines")

WALLS = int(_FOUND["Walls"])
STVOR = int(_FOUND["Stvor"])
SHOTS = int(_FOUND["Shots"])
UNITS = int(_FOUND["Units"])
CRANE_PIECE = int(_FOUND["Crane_Piece"])
PAINT = int(_FOUND["Paint"])
OBST = int(_FOUND["Obst"])
ITEMS = int(_FOUND["Items"])
DOLLAR = int(_FOUND["Dollar"])


def unit_layer(klan):
    return UNITS + klan


def shot_layer(klan):
    return SHOTS + klan
