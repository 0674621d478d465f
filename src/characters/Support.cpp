/*
 * Colour conversion, scene complaints and a check for components by registered type name.
 */
#include "characters/Support.h"

#include <cmath>

namespace game {

glm::vec4 hue_color(float hue, float saturation, float value) {
  // Wraps a hue outside 0..1: 1.25 becomes 0.25, so k is 1.5, the sector 1 and f 0.5, which at
  // full saturation and value gives (0.5, 1, 0).
  float h = hue - std::floor(hue);
  float k = h * 6;
  // A tiny negative hue can round to h = 1 and k = 6; the modulo turns that into sector 0, red.
  int sector = static_cast<int>(k) % 6;
  float f = k - std::floor(k);
  float p = value * (1 - saturation);
  float q = value * (1 - f * saturation);
  float t = value * (1 - (1 - f) * saturation);
  switch (sector) {
    case 0:
      return {value, t, p, 1};
    case 1:
      return {q, value, p, 1};
    case 2:
      return {p, value, t, 1};
    case 3:
      return {p, q, value, 1};
    case 4:
      return {t, p, value, 1};
    default:
      return {value, p, q, 1};
  }
}

void complain(const eng::Component& who, const std::string& kind, const std::string& what) {
  who.world().log.line(kind + ": " + who.object().path() + ": " + what);
}

bool has_kind(const eng::GameObject& o, const std::string& kind) {
  for (auto& c : o.components())
    if (!c->destroyed() && c->type() && c->type_name() == kind) return true;
  return false;
}

}  // namespace game
