"""Dressing: what stands around and between the stations to say what a room is, made of the
primitive shapes in the flat-shaded style. Nothing here is used by the game's code: no
behaviour takes these objects by index, so rooms may carry any number of them.

- land(theme, length): the country round the rooms, far enough that the camera never looks
  past it (a camera that sees the clear colour shows an unfinished picture).
"""
from levelkit import STEP, obj, mesh


def land(theme, length):
    """A wide plain under and round the level, a little below the floors."""
    colour = theme.get("land", [0.42, 0.66, 0.36, 1])
    return obj("Land", [mesh("box", colour, shadows=False)], position=[length / 2 - STEP / 2 + 60, -0.25, 0],
               scale=[600, 0.1, 400])
