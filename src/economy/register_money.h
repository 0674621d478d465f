#pragma once
// Registration of the money pickups, the coin counter and the small money and progress displays.
#include "platform/scene/Registry.h"

namespace game {

void register_money(eng::Registry& reg);

}  // namespace game
