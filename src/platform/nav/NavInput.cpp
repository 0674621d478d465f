/*
 * Turns the surface and obstacle components of a level into world-space triangles and convex
 * footprints, and hashes the result. Both collectors visit objects and pass each shape to
 * add_surface or add_obstacle, which start from the same eight transformed box corners. One
 * collector takes all objects of a world and asks for activity through the hierarchy; the other
 * walks trees from their roots and skips a whole branch at an inactive object. The hash depends on
 * the order in which shapes were added, not on geometry alone.
 */
#include "platform/nav/NavInput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/glm.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavShapes.h"

namespace eng {

namespace {

// Feeds raw object bytes to the hash. list puts the element count first, so moving a value from
// the end of one list to the start of the next changes the input.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  void bytes(const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  template <class T>
  void list(const std::vector<T>& v) {
    value(v.size());
    if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
  }
};

// Bits 0, 1 and 2 of the index choose the upper side on x, y and z: corner 5 (binary 101) is +x,
// -y, +z. The face table in add_surface relies on this numbering.
std::array<glm::vec3, 8> box_corners(const glm::mat4& m, glm::vec3 center, glm::vec3 size) {
  std::array<glm::vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 s((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    out[i] = glm::vec3(m * glm::vec4(center + s * size, 1));
  }
  return out;
}

// Adds a triangle wound so its normal points away from `inside` (Recast reads the normal to
// decide what is floor).
void add_tri(NavInput& in, int base, std::array<int, 3> t, glm::vec3 inside, const std::vector<glm::vec3>& pts) {
  glm::vec3 a = pts[t[0]], b = pts[t[1]], c = pts[t[2]];
  glm::vec3 n = glm::cross(b - a, c - a);
  // A negative dot product means the normal points towards inside; swapping two corners reverses
  // it.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(t[1], t[2]);
  for (int i : t) in.tris.push_back(base + i);
}

void add_surface(NavInput& in, const glm::mat4& m, const NavSurface& s) {
  glm::vec3 size = s.size();
  auto c = box_corners(m, s.center, size);
  std::vector<glm::vec3> pts(c.begin(), c.end());
  glm::vec3 inside = glm::vec3(m * glm::vec4(s.center, 1));
  int base = static_cast<int>(in.verts.size() / 3);
  if (size.y <= 0) {
    // A plane: the upper four corners, facing up whatever the object's rotation.
    pts = {c[2], c[3], c[6], c[7]};
    // With no thickness the centre lies in the plane itself and gives no side to turn away from,
    // so the reference point moves 1 m down.
    inside -= glm::vec3(0, 1, 0);
    for (auto& p : pts) in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
    add_tri(in, base, {0, 1, 3}, inside, pts);
    add_tri(in, base, {0, 3, 2}, inside, pts);
    return;
  }
  for (auto& p : pts) in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
  // Faces by corner bits: x is bit 0, y bit 1, z bit 2.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (auto& f : faces) {
    add_tri(in, base, {f[0], f[1], f[2]}, inside, pts);
    add_tri(in, base, {f[0], f[2], f[3]}, inside, pts);
  }
}

// Positive when the path o, a, b turns counter-clockwise, zero when the points lie on one line.
double cross2(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
}

// Convex hull, counter-clockwise in x/z (monotone chain).
std::vector<glm::vec2> hull(std::vector<glm::vec2> p) {
  // Sorting by x, then y, lets one pass build the lower chain and a second, backwards, the upper
  // one. Points that make no left turn are popped, so the eight corners of an upright box, which
  // coincide in pairs from above, leave four. The list must not be empty, since size() - 1 would
  // wrap.
  std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<glm::vec2> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross2(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

void add_obstacle(NavInput& in, const glm::mat4& m, const NavObstacle& o) {
  auto c = box_corners(m, o.center, o.size());
  NavZone z;
  z.team = o.team();
  z.ymin = z.ymax = c[0].y;
  std::vector<glm::vec2> flat;
  for (auto& p : c) {
    flat.emplace_back(p.x, p.z);
    z.ymin = std::min(z.ymin, p.y);
    z.ymax = std::max(z.ymax, p.y);
  }
  for (glm::vec2 p : hull(flat)) z.verts.insert(z.verts.end(), {p.x, z.ymin, p.y});
  // A box seen exactly edge-on flattens to a line with fewer than three corners and closes no
  // ground.
  if (z.count() >= 3) in.zones.push_back(std::move(z));
}

}  // namespace

// The settings are hashed too, so the same level built for another agent size gets its own key.
std::uint64_t NavInput::hash(const NavSettings& s) const {
  Hasher h;
  h.value(s);
  h.list(verts);
  h.list(tris);
  for (auto& z : zones) {
    h.list(z.verts);
    h.value(z.ymin);
    h.value(z.ymax);
    h.value(z.team);
  }
  return h.h;
}

NavInput collect_nav_input(const World& world) {
  NavInput in;
  for (GameObject* o : world.all_objects()) {
    if (!o->active_in_hierarchy()) continue;
    for (auto& c : o->components()) {
      if (c->destroyed()) continue;
      if (auto* s = dynamic_cast<const NavSurface*>(c.get()))
        add_surface(in, o->transform.world_matrix(), *s);
      else if (auto* b = dynamic_cast<const NavObstacle*>(c.get()))
        add_obstacle(in, o->transform.world_matrix(), *b);
    }
  }
  return in;
}

NavInput collect_nav_input(const std::vector<GameObject*>& roots) {
  NavInput in;
  auto walk = [&](auto& self, const GameObject& o) -> void {
    if (!o.active_self()) return;
    for (auto& c : o.components()) {
      if (auto* s = dynamic_cast<const NavSurface*>(c.get()))
        add_surface(in, o.transform.world_matrix(), *s);
      else if (auto* b = dynamic_cast<const NavObstacle*>(c.get()))
        add_obstacle(in, o.transform.world_matrix(), *b);
    }
    for (const GameObject* ch : o.children()) self(self, *ch);
  };
  for (const GameObject* r : roots) walk(walk, *r);
  return in;
}

}  // namespace eng
