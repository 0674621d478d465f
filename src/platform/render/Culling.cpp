#include <algorithm>
#include <cmath>

#include "platform/render/Frame.h"
#include "platform/render/Renderers.h"

namespace eng {

ViewPlanes::ViewPlanes(const glm::mat4& vp) {
  // From the rows of the matrix. A degenerate plane keeps its zero normal: it then cuts by its
  // offset alone, as it did before normalising.
  glm::mat4 m = glm::transpose(vp);
  const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(glm::vec3(rows[i]));
    planes_[i] = len > 0 ? rows[i] / len : rows[i];
  }
}

bool ViewPlanes::sees(glm::vec3 c, float r) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

bool ViewPlanes::sees_swept(glm::vec3 c, float r, glm::vec3 dir, float length) const {
  // Per plane: the sphere's best chance is the end of the motion that lies further inside.
  for (const glm::vec4& p : planes_) {
    float start = glm::dot(glm::vec3(p), c) + p.w, along = glm::dot(glm::vec3(p), dir);
    float best = along > 0 ? start + length * along : start;
    if (best < -r) return false;
  }
  return true;
}

glm::vec4 bounding_sphere(const MeshRenderer& r) {
  const unsigned version = r.transform().version();
  const MeshData& d = *r.mesh_data();
  MeshRenderer::Bounds& b = r.bounds_;
  if (b.valid && b.version == version && b.mesh == &d && b.mesh_version == d.version) return b.sphere;
  const glm::mat4& m = r.transform().world_matrix();
  glm::vec3 c = glm::vec3(m * glm::vec4(d.center(), 1));
  float s = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
  b = {true, version, &d, d.version, {c, d.radius() * s}};
  return b.sphere;
}

float lowest_point(const MeshRenderer& r) {
  const MeshData& d = *r.mesh_data();
  const glm::mat4& m = r.transform().world_matrix();
  float y = m[3].y;
  for (int i = 0; i < 3; ++i) y += std::min(m[i].y * d.min[i], m[i].y * d.max[i]);
  return y;
}

}  // namespace eng
