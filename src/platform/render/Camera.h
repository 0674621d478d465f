#pragma once
// Camera: the view the picture is drawn from. The main camera is the first enabled one with
// `main` set, else the first enabled one (Renderer::main_camera). It looks along its object's
// forward (+z) with y up; field_of_view is vertical, in degrees. Screen points are pixels with
// the origin at the bottom-left of the logical screen (world.input.screen), and a depth in world
// units along the camera's forward, as the common authoring engines define them.
//
// Nothing here fails: a point behind the camera comes back with a negative depth.
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace eng {

struct CameraRay {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  // unit length
  glm::vec3 point(float t) const { return origin + direction * t; }
};

class Camera : public Behaviour {
 public:
  float field_of_view = 60;
  float near_plane = 0.3f;
  float far_plane = 1000;
  glm::vec4 clear_color{0.55f, 0.80f, 0.96f, 1};
  bool main = false;
  int culling_mask = -1;  // bit i set: objects on layer i are drawn
  bool orthographic = false;
  float orthographic_size = 5;  // half the view height, in world units

  glm::vec2 screen() const;
  glm::mat4 view() const;
  glm::mat4 projection() const { return projection_to(far_plane); }
  // The projection with its far plane pulled in to `far` (what shadows are made for).
  glm::mat4 projection_to(float far) const;
  glm::mat4 view_projection() const { return projection() * view(); }
  glm::vec3 world_to_screen(glm::vec3 world) const;
  glm::vec3 screen_to_world(glm::vec3 pixel_and_depth) const;
  CameraRay screen_ray(glm::vec2 pixel) const;

 protected:
  void on_attach() override;
  void on_detach() override;
};

}  // namespace eng
