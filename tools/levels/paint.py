"""Painting room: a paint stand where the hero takes the paint tank, and a toy race car on a podium
in the construction area whose body appears where the paint balls strike it.

The car's look is a glTF mesh of two parts (0: wheels, plain; 1: the body, textured) and its body
texture; the same body triangles, with their texture coordinates as the second set, make the
MODEL_DRAW mesh collider that the balls strike. Run this file to write those assets and the
brush: python3 tools/levels/paint.py (from the repository root).

The podium must go into the construction area: construction(theme) gives Group 0's children.
"""
import base64
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from levelkit import obj, part, use_ring  # noqa: E402
from pngfile import smooth, write_pixels as png  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent.parent
MESH = "paint_car.gltf"
TEXTURE = "paint_car.png"
BRUSH = "brush_64.png"
TEXTURE_SIZE = 320
# The bar is full at 25000 painted pixels and the room ends past 99 % of it.
MIN_PIXELS = 25000
assert TEXTURE_SIZE * TEXTURE_SIZE >= MIN_PIXELS, "the paint texture is too small to fill the bar"

HERO_USES = [{"type": "User_Draw"}]

STAND = (-3.6, 2.6)          # the paint stand, room-local x, z
PODIUM = (0, 0, -1.4)        # in the construction area's Group 0
PODIUM_RADIUS = 1.9
PODIUM_HEIGHT = 0.45


# --- the car, in the engine's axes (y up, x the car's length); every quad runs so that the
# right-handed cross of its first two edges points out of the car.

def quad(a, b, c, d):
    return [tuple(map(float, p)) for p in (a, b, c, d)]


def box_faces(x0, x1, y0, y1, z0, z1, skip=()):
    faces = {
        "px": quad((x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)),
        "nx": quad((x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)),
        "pz": quad((x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)),
        "nz": quad((x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)),
        "py": quad((x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)),
        "ny": quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)),
    }
    return [(k, f) for k, f in faces.items() if k not in skip]


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def norm(a):
    n = math.sqrt(dot(a, a))
    return tuple(x / n for x in a)


def body_faces():
    """The painted body: a low box with a cabin that narrows to its roof. Names say what the
    texture paints on each face."""
    faces = [("body_" + k, f) for k, f in box_faces(-1.6, 1.6, 0.25, 0.95, -0.8, 0.8, skip=("py", "ny"))]
    faces.append(("hood", quad((0.75, 0.95, -0.8), (0.75, 0.95, 0.8), (1.6, 0.95, 0.8), (1.6, 0.95, -0.8))))
    faces.append(("trunk", quad((-1.6, 0.95, -0.8), (-1.6, 0.95, 0.8), (-0.85, 0.95, 0.8), (-0.85, 0.95, -0.8))))
    b = {"x0": -0.85, "x1": 0.75, "z": 0.8, "y": 0.95}
    t = {"x0": -0.6, "x1": 0.4, "z": 0.6, "y": 1.55}
    bl, br = (b["x0"], b["y"], -b["z"]), (b["x0"], b["y"], b["z"])
    fl, fr = (b["x1"], b["y"], -b["z"]), (b["x1"], b["y"], b["z"])
    tbl, tbr = (t["x0"], t["y"], -t["z"]), (t["x0"], t["y"], t["z"])
    tfl, tfr = (t["x1"], t["y"], -t["z"]), (t["x1"], t["y"], t["z"])
    faces += [("glass_front", quad(fl, tfl, tfr, fr)), ("glass_back", quad(br, tbr, tbl, bl)),
              ("glass_left", quad(bl, tbl, tfl, fl)), ("glass_right", quad(fr, tfr, tbr, br)),
              ("roof", quad(tbl, tbr, tfr, tfl))]
    centre = (0, 0.7, 0)
    for name, f in faces:
        n = cross(sub(f[1], f[0]), sub(f[2], f[0]))
        mid = tuple(sum(p[i] for p in f) / 4 for i in range(3))
        assert dot(n, sub(mid, centre)) > 0, name + " faces inwards"
    return faces


def wheel_triangles():
    """Four eight-sided wheels, their axles along z."""
    tris = []
    radius, half, sides = 0.38, 0.15, 8
    for wx in (-1.05, 1.05):
        for wz in (-0.72, 0.72):
            ring = [(wx + radius * math.cos(2 * math.pi * (k + 0.5) / sides),
                     radius + radius * math.sin(2 * math.pi * (k + 0.5) / sides) - 0.13) for k in range(sides)]
            outer = [(x, y, wz + half) for x, y in ring]
            inner = [(x, y, wz - half) for x, y in ring]
            for k in range(sides):
                j = (k + 1) % sides
                tris += [(inner[k], inner[j], outer[j]), (inner[k], outer[j], outer[k])]
            cz, ci = (wx, radius - 0.13, wz + half), (wx, radius - 0.13, wz - half)
            for k in range(sides):
                j = (k + 1) % sides
                tris += [(cz, outer[k], outer[j]), (ci, inner[j], inner[k])]
    fixed = []
    for a, b, c in tris:
        n = cross(sub(b, a), sub(c, a))
        mid = tuple((a[i] + b[i] + c[i]) / 3 for i in range(3))
        hub = (math.copysign(1.05, mid[0]), radius - 0.13, math.copysign(0.72, mid[2]))
        fixed.append((a, b, c) if dot(n, sub(mid, hub)) >= 0 else (a, c, b))
    return fixed


def face_frame(f):
    """The face's own 2D axes, the longer side along u: packing wide strips wastes least."""
    u = norm(sub(f[3], f[0]))
    n = norm(cross(sub(f[1], f[0]), sub(f[2], f[0])))
    v = cross(n, u)
    pts = [(dot(sub(p, f[0]), u), dot(sub(p, f[0]), v)) for p in f]
    lo = (min(p[0] for p in pts), min(p[1] for p in pts))
    pts = [(p[0] - lo[0], p[1] - lo[1]) for p in pts]
    if max(p[1] for p in pts) > max(p[0] for p in pts):
        pts = [(p[1], p[0]) for p in pts]
    return pts


def pack(sizes, density, size=TEXTURE_SIZE, pad=2):
    """Shelf packing of face rectangles (metres times texels per metre), tallest first; None
    when they do not fit."""
    order = sorted(range(len(sizes)), key=lambda i: -sizes[i][1])
    at, x, y, shelf = [None] * len(sizes), pad, pad, 0
    for i in order:
        w, h = (math.ceil(s * density) for s in sizes[i])
        if x + w + pad > size:
            x, y, shelf = pad, y + shelf + pad, 0
        if x + w + pad > size or y + h + pad > size:
            return None
        at[i] = (x, y, w, h)
        x += w + pad
        shelf = max(shelf, h)
    return at


def layout():
    """Body faces with their atlas rectangles (texels, from the texture's bottom-left) and the
    texels per metre that fill the atlas best."""
    faces = body_faces()
    frames = [face_frame(f) for _, f in faces]
    sizes = [(max(p[0] for p in fr), max(p[1] for p in fr)) for fr in frames]
    lo, hi = 10.0, 200.0
    for _ in range(40):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if pack(sizes, mid) else (lo, mid)
    rects = pack(sizes, lo)
    return faces, frames, rects, lo


def body_mesh():
    """Vertices, triangles and texture coordinates (v = 0 at the bottom) of the painted body."""
    faces, frames, rects, density = layout()
    verts, uvs, tris = [], [], []
    for (name, f), fr, (x, y, _, _) in zip(faces, frames, rects):
        base = len(verts)
        for p, (pu, pv) in zip(f, fr):
            verts.append(p)
            uvs.append(((x + pu * density) / TEXTURE_SIZE, (y + pv * density) / TEXTURE_SIZE))
        tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return verts, uvs, tris


def collider():
    verts, uvs, tris = body_mesh()
    return {"type": "MeshCollider",
            "vertices": [[round(c, 4) for c in v] for v in verts],
            "indices": [i for t in tris for i in t],
            "uv2": [[round(c, 5) for c in uv] for uv in uvs]}


# --- assets

def write_brush():
    """A soft round spray: each strike adds at most 0.6 of opacity, fading to nothing at 31 px."""
    def px(x, y):
        d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
        return 255, 255, 255, int(round(153 * (1 - smooth(8, 31, d))))
    png(ROOT / "assets" / "textures" / BRUSH, 64, 64, px)


RED, YELLOW, WHITE, GLASS, DARK = (230, 40, 45), (255, 205, 30), (250, 250, 245), (120, 200, 255), (40, 40, 48)


def face_pixel(name, u, v):
    """Colour at (u, v) in 0..1 across one face of the body."""
    if name.startswith("glass"):
        edge = min(u, 1 - u, v, 1 - v)
        return RED if edge < 0.12 else GLASS
    if name in ("hood", "trunk", "roof"):
        # The racing stripe runs along the car, across these faces' longer side.
        return YELLOW if abs(v - 0.5) < 0.14 else (WHITE if abs(v - 0.5) < 0.19 else RED)
    if name in ("body_pz", "body_nz"):
        d = math.hypot((u - 0.5) * 3.2, (v - 0.55) * 0.7)
        if d < 0.22:
            return WHITE
        return YELLOW if abs(v - 0.25) < 0.07 else RED
    if name == "body_px":
        return YELLOW if abs(u - 0.5) < 0.09 else (WHITE if 0.55 < v < 0.8 and (u < 0.22 or u > 0.78) else RED)
    if name == "body_nx":
        return YELLOW if abs(u - 0.5) < 0.09 else (DARK if v > 0.6 and 0.3 < u < 0.7 else RED)
    return RED


def write_texture():
    faces, frames, rects, _ = layout()
    size = TEXTURE_SIZE
    img = [[(120, 120, 130)] * size for _ in range(size)]
    for (name, _), _, (x, y, w, h) in zip(faces, frames, rects):
        # Two texels round each face carry its edge colour, so smoothing never pulls in grey.
        for ty in range(y - 2, y + h + 2):
            for tx in range(x - 2, x + w + 2):
                if 0 <= tx < size and 0 <= ty < size:
                    u = min(max((tx + 0.5 - x) / max(w, 1), 0), 1)
                    v = min(max((ty + 0.5 - y) / max(h, 1), 0), 1)
                    img[size - 1 - ty][tx] = face_pixel(name, u, v)
    png(ROOT / "assets" / "textures" / TEXTURE, size, size, lambda x, y: img[y][x] + (255,))


def write_mesh():
    """glTF is right-handed: x is mirrored and each triangle's winding turned over, and texture
    v counts from the top; the loader undoes all three."""
    body_v, body_uv, body_t = body_mesh()
    wheel_t = wheel_triangles()
    parts = []
    # Part 0: the wheels (plain dark); part 1: the body (textured).
    wv, wuv, wi = [], [], []
    for tri in wheel_t:
        for p in tri:
            wv.append(p)
            wuv.append((0.0, 0.0))
        n = len(wv)
        wi.append((n - 3, n - 1, n - 2))
    parts.append((wv, wuv, wi))
    parts.append((body_v, body_uv, [(a, c, b) for a, b, c in body_t]))

    buf = bytearray()
    views, accessors, prims = [], [], []

    def add(data, target, comps, ctype, count, minmax=None):
        while len(buf) % 4:
            buf.append(0)
        views.append({"buffer": 0, "byteOffset": len(buf), "byteLength": len(data), "target": target})
        buf.extend(data)
        acc = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": comps}
        if minmax:
            acc["min"], acc["max"] = minmax
        accessors.append(acc)
        return len(accessors) - 1

    for k, (verts, uvs, tris) in enumerate(parts):
        pos = [(-x, y, z) for x, y, z in verts]
        mm = ([min(p[i] for p in pos) for i in range(3)], [max(p[i] for p in pos) for i in range(3)])
        pa = add(b"".join(struct.pack("<3f", *p) for p in pos), 34962, "VEC3", 5126, len(pos), mm)
        ta = add(b"".join(struct.pack("<2f", u, 1 - v) for u, v in uvs), 34962, "VEC2", 5126, len(uvs))
        ia = add(b"".join(struct.pack("<3H", *t) for t in tris), 34963, "SCALAR", 5123, 3 * len(tris))
        prims.append({"attributes": {"POSITION": pa, "TEXCOORD_0": ta, "TEXCOORD_1": ta}, "indices": ia, "material": k})
    gltf = {
        "asset": {"version": "2.0", "generator": "tools/levels/paint.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "Car"}],
        "meshes": [{"primitives": prims}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.12, 0.12, 0.14, 1]}},
                      {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}}],
        "buffers": [{"byteLength": len(buf),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buf)).decode()}],
        "bufferViews": views, "accessors": accessors,
    }
    path = ROOT / "assets" / "meshes" / MESH
    path.parent.mkdir(exist_ok=True)
    path.write_text(json.dumps(gltf, indent=1) + "\n")


# --- the room

def model():
    """MODEL_DRAW: the car's renderer (slot 1 is painted) and the collider the balls strike."""
    look = {"type": "MeshRenderer", "mesh": MESH,
            "materials": [{"color": [0.12, 0.12, 0.14, 1]}, {"color": [1, 1, 1, 1], "texture": TEXTURE}]}
    return obj("MODEL_DRAW", [look, collider()], position=[0, PODIUM_HEIGHT, 0])


def construction(theme):
    """Group 0 of the construction area: the podium, hidden until the painting starts."""
    stone = [0.86, 0.88, 0.93, 1]
    return [obj("Podium", [], [
        obj("Car", [], [model()]),
        part("Base", "cylinder", stone, (0, PODIUM_HEIGHT / 2, 0), (2 * PODIUM_RADIUS, PODIUM_HEIGHT / 2, 2 * PODIUM_RADIUS)),
        part("Top", "cylinder", [1, 0.85, 0.2, 1], (0, PODIUM_HEIGHT, 0), (2 * PODIUM_RADIUS - 0.3, 0.01, 2 * PODIUM_RADIUS - 0.3))],
        position=list(PODIUM), active=False)]


def paint_stand():
    """The station: a low table with paint pots, touched to take the tank."""
    pots = [part(f"Pot {i}", "cylinder", c, (x, 0.82, z), (0.26, 0.14, 0.26))
            for i, (c, x, z) in enumerate([([0.95, 0.2, 0.3, 1], -0.25, -0.15), ([0.2, 0.6, 1, 1], 0.2, -0.1),
                                            ([1, 0.85, 0.2, 1], 0, 0.2)])]
    return obj("Paint", [{"type": "Draw", "_tx_64": BRUSH, "_pref_Balon": {"template": "Paint_Tank"},
                          "_pref_Draw_Par": {"template": "Paint_Ball"}}], [
        use_ring(1, [0.95, 0.3, 0.6, 0.35]),
        part("Table", "box", [0.55, 0.36, 0.2, 1], (0, 0.35, 0), (1.0, 0.7, 0.8)),
        part("Top", "box", [0.95, 0.95, 0.95, 1], (0, 0.72, 0), (1.1, 0.05, 0.9))] + pots,
        position=[STAND[0], 0, STAND[1]])


def stations(theme):
    return [paint_stand()]


def main():
    write_brush()
    write_texture()
    write_mesh()
    _, _, rects, density = layout()
    used = sum(w * h for _, _, w, h in rects)
    print(f"{TEXTURE}: {TEXTURE_SIZE}x{TEXTURE_SIZE}, body faces use {used} texels at {density:.1f} per metre")


if __name__ == "__main__":
    main()
