#include <algorithm>

#include "platform/render/Frame.h"
#include "platform/render/Renderers.h"

namespace eng {

bool sphere_in_view(const glm::mat4& vp, glm::vec3 c, float r) {
  // Planes of the view volume, from the rows of the matrix.
  glm::mat4 m = glm::transpose(vp);
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const glm::vec4& p : planes) {
    float len = glm::length(glm::vec3(p));
    if (glm::dot(glm::vec3(p), c) + p.w < -r * len) return false;
  }
  return true;
}

bool swept_sphere_in_view(const glm::mat4& vp, glm::vec3 c, float r, glm::vec3 dir) {
  // Per plane: if the motion heads inside, the plane is crossed sooner or later; otherwise the
  // start is the sphere's best chance.
  glm::mat4 m = glm::transpose(vp);
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (const glm::vec4& p : planes) {
    glm::vec3 n(p);
    if (glm::dot(n, dir) > 0) continue;
    if (glm::dot(n, c) + p.w < -r * glm::length(n)) return false;
  }
  return true;
}

glm::vec4 bounding_sphere(const MeshRenderer& r) {
  const MeshData& d = *r.mesh_data();
  const glm::mat4& m = r.transform().world_matrix();
  glm::vec3 c = glm::vec3(m * glm::vec4(d.center(), 1));
  float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  return {c, d.radius() * s};
}

}  // namespace eng
