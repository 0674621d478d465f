#pragma once
// Registration of the carriers that move trash without the player: the flying and walking
// drones and the cargo bay.
#include "platform/scene/Registry.h"

namespace game {

void register_vehicles(eng::Registry& reg);

}  // namespace game
