#pragma once
// Mesh data on the CPU: vertices with position, normal, UV and a second UV set, and a triangle
// index list. Meshes come from our primitive generator (named shapes, low-poly with one normal
// per face so they shade flat) or from glTF 2.0 files, which are flattened the same way.
//
// Errors: make_primitive returns nullptr for an unknown name; load_gltf returns nullptr and
// names the file and the reason in `error`.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec2 uv2;
};

// A run of the index list drawn with one material (materials[i] of a renderer draws part i).
struct SubMesh {
  std::uint32_t first = 0, count = 0;
  glm::vec4 color{1};  // the file's base colour, used when the renderer names no material
};

struct MeshData {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> parts;  // filled by make_flat when empty: one part of every index
  glm::vec3 min{0}, max{0};
  unsigned version = 0;  // bump after editing a mesh made in code so it is uploaded again
  void compute_bounds();
  glm::vec3 center() const { return (min + max) * 0.5f; }
  float radius() const { return glm::length(max - min) * 0.5f; }
};

// "box", "sphere", "capsule", "cylinder", "plane" (10 x 10, facing +y), "quad" (1 x 1, facing -z).
std::shared_ptr<MeshData> make_primitive(const std::string& name);
bool is_primitive(const std::string& name);
// All meshes of the file's default scene, with their node transforms applied, as one mesh.
std::shared_ptr<MeshData> load_gltf(const std::string& path, std::string& error);
// Splits shared vertices so every triangle carries its own face normal.
void make_flat(MeshData& m);

}  // namespace eng
