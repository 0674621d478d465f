#pragma once
// The components that put something in the 3D picture: MeshRenderer (a named primitive or a
// glTF file under assets/meshes, drawn with its materials: materials[i] covers part i of the
// mesh, the last one covers the rest), LineRenderer (a camera-facing strip through points)
// and TextMesh (text laid out in the object's x-y plane, read from its -z side, i.e. from a
// camera that looks along +z). They register with the Renderer when added and are drawn while
// active and enabled, on a layer in the camera's culling mask.
//
// Errors: a mesh file or texture that cannot be read is logged once by the renderer, naming
// the object and the file, and that renderer draws nothing; an unknown anchor name is a
// FieldError.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

// Aligned to a cache line, with what culling reads of every renderer every frame (the flags,
// the mesh, the bounds and the canvas memo) in the first three lines.
class alignas(64) MeshRenderer : public Behaviour {
 private:
  friend class Renderer;
  friend glm::vec4 bounding_sphere(const MeshRenderer& r);
  std::shared_ptr<MeshData> data_;
  // Culling's memos: the world bounding sphere of the mesh, good while the transform's version
  // stays put (re-parenting changes it too), and whether a canvas is among the ancestors, good
  // for the renderer's canvas generation and the object's parents stamp (see Renderer).
  struct Bounds {
    bool valid = false;
    unsigned version = 0;
    const MeshData* mesh = nullptr;
    unsigned mesh_version = 0;
    glm::vec4 sphere{0};
  };
  mutable Bounds bounds_;
  std::uint64_t canvas_generation_ = 0;  // 0: not worked out yet
  std::uint64_t parents_stamp_ = 0;      // the object's parents stamp then
  bool under_canvas_ = false;
  bool failed_ = false;
  bool visible_ = false;

 public:
  std::vector<MaterialPtr> materials;
  bool cast_shadows = true;

  std::string mesh() const { return mesh_; }
  void set_mesh(std::string name);
  // set_mesh for scene files: a name that is neither a primitive nor a .gltf/.glb file is a
  // FieldError.
  void read_mesh(std::string name);
  // A mesh made in code; it is uploaded again whenever its `version` changes.
  void set_mesh_data(std::shared_ptr<MeshData> data);
  const std::shared_ptr<MeshData>& mesh_data() const { return data_; }
  // The first material, made as a "Standard" one when there is none.
  MaterialPtr material();
  // In the main camera's view when the picture was last made.
  bool visible() const { return visible_; }

 protected:
  void on_attach() override;
  void on_detach() override;

 private:
  std::string mesh_ = "box";

 public:
  std::size_t roster_slot_ = SIZE_MAX;  // place in the renderer's list, kept by the list
};

class LineRenderer : public Behaviour {
 public:
  std::vector<glm::vec3> positions;
  float width = 0.1f;
  glm::vec4 color{1, 1, 1, 1};
  bool world_space = true;  // false: positions are in the object's own space

  int position_count() const { return static_cast<int>(positions.size()); }
  void set_position_count(int n) { positions.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
  void set_position(int i, glm::vec3 p) {
    if (i >= 0 && i < position_count()) positions[static_cast<std::size_t>(i)] = p;
  }

 protected:
  void on_attach() override;
  void on_detach() override;
};

class TextMesh : public Behaviour {
 public:
  std::string text;
  glm::vec4 color{1, 1, 1, 1};
  float size = 1;  // height of a line, in the object's units
  bool bold = false;

  // upper_left, upper_center, upper_right, middle_left, … lower_right: the point of the text
  // block that sits at the object's origin; lines align to the same side.
  std::string anchor_name() const;
  void set_anchor_name(std::string name);
  glm::vec2 anchor() const { return anchor_; }  // 0, 0.5 or 1 each way: x from the left, y from the bottom

 protected:
  void on_attach() override;
  void on_detach() override;

 private:
  glm::vec2 anchor_{0.5f, 0.5f};
};

// The world-space box round the meshes drawn by `root` and everything below it: each mesh's
// own box (a unit cube for a mesh that is not a primitive) through its object's matrix. Empty
// (lo above hi) when nothing below draws.
struct WorldBox {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  bool empty() const { return lo.x > hi.x; }
};
WorldBox world_box(const GameObject& root);

}  // namespace eng
