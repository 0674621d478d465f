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

bool ViewPlanes::sees_swept(glm::vec3 c, float r, glm::vec3 dir) const {
  // Per plane: if the motion heads inside, the plane is crossed sooner or later; otherwise the
  // start is the sphere's best chance.
  for (const glm::vec4& p : planes_) {
    glm::vec3 n(p);
    if (glm::dot(n, dir) > 0) continue;
    if (glm::dot(n, c) + p.w < -r) return false;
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

}  // namespace eng
