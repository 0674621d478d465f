"""Bell room: a bell on a post in the middle of the room; ringing it closes the room."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from levelkit import obj, part, use_ring  # noqa: E402

HERO_USES = [{"type": "User_Bell"}]


def stations(theme):
    bell = obj("Bell", [{"type": "Bell"}], [
        use_ring(1, [1, 0.85, 0.2, 0.35]),
        part("Post", "cylinder", [0.3, 0.3, 0.35, 1], (0, 1, 0), (0.12, 1, 0.12)),
        part("Cup", "cylinder", [1, 0.8, 0.2, 1], (0, 2.1, 0), (0.5, 0.3, 0.5))],
        position=[0, 0, 0])
    return [bell]
