#pragma once
// What one picture is made from, gathered by the Renderer before it draws: the camera's
// matrices, the renderers in view, the sun and its shadow matrix, and the instance runs of
// each pass. Internal to the renderer.
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Device.h"
#include "platform/render/Material.h"

namespace eng {

class MeshRenderer;
class Light;
class Texture;

// Consecutive instances drawn with one call.
struct Run {
  GpuMesh* mesh = nullptr;
  std::size_t part = 0;
  std::size_t first = 0, count = 0;
  bool lit = true;
  Texture* texture = nullptr;  // nullptr: plain white
  float size = 0;              // the largest bounding radius among its instances
};

struct Frame {
  glm::mat4 view{1}, projection{1}, view_projection{1};
  glm::vec3 eye{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  float far_plane = 1000;
  std::vector<MeshRenderer*> visible;

  Light* sun = nullptr;
  bool shadows = false;
  glm::mat4 light_view_projection{1};
  glm::mat4 shadow_view{1};  // the camera's view volume cut at the shadow distance

  std::vector<Instance> instances;
  std::vector<Run> opaque, blended;
};

// What the mesh programs read besides the instances: one pass's matrices and lights.
struct MeshUniforms {
  static constexpr int kMaxPoints = Device::kMaxPoints;
  glm::mat4 view_proj{1}, light_vp{1};
  glm::vec3 sky{0}, ground{0}, to_light{0, 1, 0}, light_color{0};
  bool shadows = false;
  float shadow_strength = 0;
  int point_count = 0;
  glm::vec4 point_pos[kMaxPoints]{};
  glm::vec3 point_color[kMaxPoints]{};
};
void set_mesh_uniforms(Program& p, const MeshUniforms& u);

class Renderer;

// Adds the instances of the renderers in `list` to f.instances and their runs to `opaque` and
// `blended` (a null list drops those). With `mask_value` (one per renderer) every part goes to
// `opaque` carrying that value in its colour, erasers (value 1) after the marks.
void collect_runs(Renderer& r, Device& dev, const std::vector<MeshRenderer*>& list, Frame& f, std::vector<Run>* opaque,
                  std::vector<Run>* blended, const std::vector<float>* mask_value);

// The six planes of the volume a view-projection matrix sees, normalised once for many tests.
class ViewPlanes {
 public:
  explicit ViewPlanes(const glm::mat4& view_projection);
  // Whether a sphere reaches into the volume.
  bool sees(glm::vec3 center, float radius) const;
  // Whether a sphere moving `length` along `dir` (a unit vector) from where it is could enter
  // the volume: a caster whose shadow may fall into view.
  bool sees_swept(glm::vec3 center, float radius, glm::vec3 dir, float length) const;

 private:
  glm::vec4 planes_[6];
};

// A renderer's mesh bounds in world space, as a sphere (centre, radius); it must have a mesh.
// Worked out again only when the transform or the mesh changed.
glm::vec4 bounding_sphere(const MeshRenderer& r);

// The lowest height a renderer's mesh reaches in the world (of its box); it must have a mesh.
float lowest_point(const MeshRenderer& r);

// The light's matrix for a shadow map that covers the camera's view out to `distance`,
// steadied to whole texels so shadows do not shimmer as the camera moves.
glm::mat4 fit_shadow(const Frame& f, glm::vec3 light_forward, float distance, int map_size);

// The screen rows [x, y) of a picture of `size` pixels outside those that a solid box (its
// model matrix and local bounds) covers from edge to edge, seen by `f`'s camera with its near
// plane at `near_plane`; all rows when the box covers none or the camera is too close to it.
glm::ivec2 open_rows(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi, const Frame& f, float near_plane,
                     glm::ivec2 size);

}  // namespace eng
