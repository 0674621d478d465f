#pragma once
// Registration of the effects and scene utilities that level designers place.
#include "platform/scene/Registry.h"

namespace game {

void register_effects(eng::Registry& reg);

}  // namespace game
