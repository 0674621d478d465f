/*
 * Null-tolerant lookups over the world: a missing renderer, camera, outline effect or hero gives
 * null, the origin or no action.
 */
#include "flow/Scene.h"

#include <cstdio>

#include "characters/HERO.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"

namespace game {

eng::Camera* main_camera(eng::World& w) { return w.render ? w.render->main_camera() : nullptr; }

glm::vec3 hero_position() { return HERO::_ ? HERO::_->object().transform.position() : glm::vec3(0); }

void set_outline(eng::World& w, bool on) {
  if (eng::Camera* cam = main_camera(w))
    if (auto* fx = cam->object().find<eng::OutlineEffect>()) fx->set_enabled(on);
}

// %g keeps six significant digits, so 1234567 comes out as 1.23457e+06.
std::string number_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace game
