#include "flow/Scene.h"

#include <charconv>
#include <cmath>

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

std::string number_text(float v) {
  if (v == 0) return "0";  // and no "-0" for a spent account
  // Fixed notation up to 10^9 keeps amounts in digits; beyond that the shortest general form
  // is shorter than a row of zeros. Either way it is the shortest text that reads back as v.
  char buf[64];
  auto format = std::fabs(v) < 1e9f ? std::chars_format::fixed : std::chars_format::general;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace game
