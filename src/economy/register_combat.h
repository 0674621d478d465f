#pragma once
// Registration of the combat kinds (projectile, thief) and the purchase points.
#include "platform/scene/Registry.h"

namespace game {

void register_combat(eng::Registry& reg);

}  // namespace game
