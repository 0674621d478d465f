#pragma once
// Registers every behaviour kind of the game with the scene registry.
#include "platform/scene/Registry.h"

namespace game {

void register_types(eng::Registry& reg);

}  // namespace game
