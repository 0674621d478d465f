#pragma once
#include "platform/scene/Registry.h"

namespace game {

// The painting station, its paint ball and the fuel station, with their use kinds.
void register_paint_fuel(eng::Registry& reg);

}  // namespace game
