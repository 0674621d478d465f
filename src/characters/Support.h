#pragma once
// Small helpers the character behaviours share: the colour wheel, and a log line that names
// the object at fault.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/World.h"

namespace game {

// Full-saturation colour of a hue in 0..1 (0 red, 1/3 green, 2/3 blue), opaque.
glm::vec4 hue_color(float hue, float saturation = 1, float value = 1);

// "Kind: path: what", so a broken scene names the object and the field it misses.
void complain(const eng::Component& who, const std::string& kind, const std::string& what);

// Whether the object carries a component registered under `kind` (for kinds this folder
// only needs to recognise, not to call).
bool has_kind(const eng::GameObject& o, const std::string& kind);

}  // namespace game
