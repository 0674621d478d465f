#pragma once
// Registration of the mining, factory and pallet kinds and their character-side behaviours.
#include "platform/scene/Registry.h"

namespace game {

void register_mining(eng::Registry& reg);

}  // namespace game
