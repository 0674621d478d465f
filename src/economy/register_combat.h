#pragma once
// Registration of the projectile the weapons fire.
#include "platform/scene/Registry.h"

namespace game {

void register_combat(eng::Registry& reg);

}  // namespace game
