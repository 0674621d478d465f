#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frame.h"

namespace eng {

glm::mat4 fit_shadow(const Frame& f, glm::vec3 light_forward, float distance, int map_size) {
  glm::mat4 inv = glm::inverse(f.view_projection);
  float far_cut = std::min(f.far_plane, distance);
  // Depth of the cut in normalised device z, so the frustum slice ends there.
  glm::vec4 cut = f.projection * glm::vec4(0, 0, -far_cut, 1);
  float cut_z = cut.w != 0 ? cut.z / cut.w : 1;
  glm::vec3 corners[8];
  int n = 0;
  for (float z : {-1.0f, cut_z})
    for (float y : {-1.0f, 1.0f})
      for (float x : {-1.0f, 1.0f}) {
        glm::vec4 p = inv * glm::vec4(x, y, z, 1);
        corners[n++] = glm::vec3(p) / p.w;
      }
  glm::vec3 center(0);
  for (auto& c : corners) center += c / 8.0f;
  float radius = 0;
  for (auto& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius);
  glm::vec3 dir = glm::length(light_forward) > 1e-6f ? glm::normalize(light_forward) : glm::vec3(0, -1, 0);
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);
  // Snap the centre to whole texels in the light's plane.
  float texel = 2 * radius / static_cast<float>(map_size);
  glm::vec3 lc = glm::vec3(view * glm::vec4(center, 1));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  // Casters up to a few radii towards the light still throw shadows into the view.
  float back = radius * 3;
  glm::mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, -lc.z - back, -lc.z + radius);
  return proj * view;
}

}  // namespace eng
