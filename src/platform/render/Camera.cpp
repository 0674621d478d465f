/*
 * Builds the camera's view and projection matrices from its object's transform and converts points
 * between world space and screen pixels with them. world_to_screen runs forward through both
 * matrices; screen_to_world goes back along the ray that screen_ray unprojects from a pixel. The
 * matrices are computed afresh on each call, so moving the camera or resizing the screen needs no
 * refresh.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace eng {

glm::vec2 Camera::screen() const { return world().input.screen; }

glm::mat4 Camera::view() const {
  // Our world is left-handed (forward +z); OpenGL's view space looks down -z, so z flips here.
  glm::mat4 placed = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(placed);
}

glm::mat4 Camera::projection_to(float far) const {
  glm::vec2 s = screen();
  float aspect = s.y > 0 ? s.x / s.y : 1;
  // Near is held above zero, which a perspective matrix needs, and far is pushed past near when it
  // is smaller: near 0.3 with `far` 0.1 gives the range 0.3 to 0.301.
  float n = std::max(near_plane, 1e-4f), f = std::max(std::min(far, far_plane), n + 1e-3f);
  if (orthographic) {
    float h = orthographic_size, w = h * aspect;
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(glm::clamp(field_of_view, 0.1f, 179.0f)), aspect, n, f);
}

glm::vec3 Camera::world_to_screen(glm::vec3 p) const {
  glm::vec4 view_p = view() * glm::vec4(p, 1);
  glm::vec4 clip = projection() * view_p;
  float depth = -view_p.z;
  // In perspective w is zero for a point in the camera's own plane, where the division below has
  // no answer; pixel 0,0 comes back with the depth.
  if (std::abs(clip.w) < 1e-12f) return {0, 0, depth};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  glm::vec2 s = screen();
  return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, depth};
}

glm::vec3 Camera::screen_to_world(glm::vec3 pd) const {
  CameraRay r = screen_ray(glm::vec2(pd));
  // The ray's direction has unit length; depth is measured along the camera's forward.
  float along = glm::dot(r.direction, transform().forward());
  if (orthographic) return r.origin + r.direction * pd.z;
  // A slanted ray must run further to reach the same depth: with along 0.5, depth 10 lies 20 units
  // down the ray.
  return r.origin + r.direction * (along > 1e-6f ? pd.z / along : pd.z);
}

CameraRay Camera::screen_ray(glm::vec2 pixel) const {
  glm::vec2 s = screen();
  glm::vec2 ndc{s.x > 0 ? pixel.x / s.x * 2 - 1 : 0, s.y > 0 ? pixel.y / s.y * 2 - 1 : 0};
  glm::mat4 inv = glm::inverse(view_projection());
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  // Unprojecting leaves a w other than 1 in perspective, so both points are divided by it before
  // use.
  glm::vec3 near_p = glm::vec3(a) / a.w, far_p = glm::vec3(b) / b.w;
  CameraRay r;
  if (orthographic) {
    r.direction = transform().forward();
    // Orthographic rays start on the camera's plane, so depth measures from there as well.
    r.origin = near_p - r.direction * std::max(near_plane, 1e-4f);
  } else {
    r.origin = transform().position();
    r.direction = safe_normalize(far_p - near_p);
  }
  return r;
}

void Camera::on_attach() {
  if (auto* r = world().render) r->cameras.add(this);
}
void Camera::on_detach() {
  if (auto* r = world().render) r->cameras.remove(this);
}

}  // namespace eng
