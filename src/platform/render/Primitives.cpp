/*
 * Builds the built-in shapes as triangle meshes with flat shading. Boxes, planes and quads are put
 * together from rectangular faces, while spheres, capsules and cylinders are outlines turned about
 * the y axis. Both routes leave the normals at zero, so make_flat has to run afterwards to compute
 * them and give each triangle its own vertices. Bounds come last, from the vertices that remain.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Low-poly on purpose: few enough faces that each one reads as a facet.
constexpr int kRoundSegments = 12;
// Steps from pole to pole; at 12 segments that is 8 * 12 * 2 = 192 triangles, of which make_flat
// drops the 24 collapsed ones at the poles.
constexpr int kSphereRings = 8;
constexpr int kCapRings = 3;

// Corners (-u-v), (+u-v), (+u+v), (-u+v); u is the viewer's right and v up on the face, so
// textures read the right way round from the front.
void add_face(MeshData& m, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec2 uv2_at, float uv2_size) {
  // Taken before the corners go in, so the indices stay right when the mesh already holds other
  // faces.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (glm::vec2 c : corners) {
    // u and v are half extents: corner values 0 and 1 become -1 and +1, so a u of length 5 gives a
    // side of 10.
    glm::vec3 p = center + (c.x * 2 - 1) * u + (c.y * 2 - 1) * v;
    m.vertices.push_back({p, {0, 0, 0}, c, uv2_at + c * uv2_size});
  }
  // This winding makes the normal computed in make_flat point along v cross u; swapping u and v
  // would turn the face over.
  for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

void make_box(MeshData& m) {
  struct F {
    glm::vec3 n, u, v;
  };
  // In each row v cross u equals n, which keeps the computed normals pointing out of the box.
  const F faces[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  // Second UV set: the six faces side by side in a 3 x 2 grid, no overlap.
  for (int i = 0; i < 6; ++i)
    add_face(m, faces[i].n * 0.5f, faces[i].u * 0.5f, faces[i].v * 0.5f,
             {static_cast<float>(i % 3) / 3.0f, static_cast<float>(i / 3) / 2.0f}, 1.0f / 3.0f);
}

// Revolves a profile of (radius, height) points, bottom to top, about the y axis.
void lathe(MeshData& m, const std::vector<glm::vec2>& profile) {
  // Distance along the outline gives the v coordinate. For the cylinder it runs 0, 0.5, 2.5, 3, so
  // the side takes v from 1/6 to 5/6 and the texture is not squeezed into the end caps.
  std::vector<float> along(profile.size(), 0);
  for (std::size_t i = 1; i < profile.size(); ++i) along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
  float total = along.back() > 0 ? along.back() : 1;
  // One extra column repeats the first position with u = 1; without it the last segment would run
  // the texture backwards from 11/12 to 0.
  auto stride = static_cast<std::uint32_t>(kRoundSegments + 1);
  for (std::size_t i = 0; i < profile.size(); ++i)
    for (int j = 0; j <= kRoundSegments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / kRoundSegments;
      glm::vec3 p{profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a)};
      glm::vec2 uv{static_cast<float>(j) / kRoundSegments, along[i] / total};
      m.vertices.push_back({p, {0, 0, 0}, uv, uv});
    }
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kRoundSegments); ++j) {
      std::uint32_t p00 = i * stride + j, p01 = p00 + 1, p10 = p00 + stride, p11 = p10 + 1;
      for (std::uint32_t k : {p00, p11, p01, p00, p10, p11}) m.indices.push_back(k);
    }
}

// Adds steps + 1 points, both ends included; steps must be above zero because it divides. Angles
// are in radians, with -pi/2 at the bottom.
void arc(std::vector<glm::vec2>& out, float radius, float y, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back({radius * std::cos(a), y + radius * std::sin(a)});
  }
}

}  // namespace

bool is_primitive(const std::string& n) {
  return n == "box" || n == "sphere" || n == "capsule" || n == "cylinder" || n == "plane" || n == "quad";
}

// Returns null for an unknown name, which Renderer::mesh takes as the cue to look for a file. Each
// call builds a new mesh; sharing is left to the caller.
std::shared_ptr<MeshData> make_primitive(const std::string& name) {
  if (!is_primitive(name)) return nullptr;
  auto m = std::make_shared<MeshData>();
  m->name = name;
  std::vector<glm::vec2> profile;
  if (name == "box") {
    make_box(*m);
  } else if (name == "plane") {
    add_face(*m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 0}, 1);
  } else if (name == "quad") {
    add_face(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0}, 1);
  } else if (name == "sphere") {
    arc(profile, 0.5f, 0, -kPi / 2, kPi / 2, kSphereRings);
  } else if (name == "capsule") {
    // The lower arc ends at (0.5, -0.5) and the upper one starts at (0.5, 0.5); lathe joins the
    // two points, and that makes the straight side. Total height is 2.
    arc(profile, 0.5f, -0.5f, -kPi / 2, 0, kCapRings);
    arc(profile, 0.5f, 0.5f, 0, kPi / 2, kCapRings);
  } else {
    profile = {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}};
  }
  if (!profile.empty()) lathe(*m, profile);
  make_flat(*m);
  m->compute_bounds();
  return m;
}

// Rewrites the mesh so that no two triangles share a vertex, since a shared one could hold just
// one normal. Part ranges are moved to match, and a mesh without parts gets a single white one.
void make_flat(MeshData& m) {
  if (m.parts.empty()) m.parts.push_back({0, static_cast<std::uint32_t>(m.indices.size()), glm::vec4(1)});
  std::vector<Vertex> out;
  out.reserve(m.indices.size());
  for (SubMesh& part : m.parts) {
    auto first = static_cast<std::uint32_t>(out.size());
    // Reads the part's old range, so first and count may be overwritten only after this loop.
    // Leftover indices that do not fill a triangle are ignored.
    for (std::size_t t = part.first; t + 2 < std::size_t{part.first} + part.count && t + 2 < m.indices.size(); t += 3) {
      Vertex a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
      glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      float len = glm::length(n);
      // Drops slivers (the poles of a revolved shape): their normal would be noise.
      float edge = std::max({glm::length(b.position - a.position), glm::length(c.position - a.position),
                             glm::length(c.position - b.position)});
      // len is twice the triangle's area; measuring it against the longest edge squared makes the
      // test independent of the mesh's scale. The zero check covers triangles whose corners all
      // coincide.
      if (len <= 1e-5f * edge * edge || len == 0) continue;
      n /= len;
      a.normal = b.normal = c.normal = n;
      out.push_back(a);
      out.push_back(b);
      out.push_back(c);
    }
    part.first = first;
    part.count = static_cast<std::uint32_t>(out.size()) - first;
  }
  m.vertices = std::move(out);
  m.indices.resize(m.vertices.size());
  for (std::size_t i = 0; i < m.indices.size(); ++i) m.indices[i] = static_cast<std::uint32_t>(i);
}

void MeshData::compute_bounds() {
  if (vertices.empty()) {
    min = max = glm::vec3(0);
    return;
  }
  // Starts from a real vertex, not from zero, so a mesh away from the origin does not get a box
  // stretched to reach it.
  min = max = vertices[0].position;
  for (auto& v : vertices) {
    min = glm::min(min, v.position);
    max = glm::max(max, v.position);
  }
}

}  // namespace eng
