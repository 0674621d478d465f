#pragma once
// Registration of the purchase points and their use, the thief they sell and the workers.
#include "platform/scene/Registry.h"

namespace game {

void register_points(eng::Registry& reg);

}  // namespace game
