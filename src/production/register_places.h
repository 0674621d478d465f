#pragma once
// Registration of the item places: the reward pile and the furniture and jewel pick-ups.
#include "platform/scene/Registry.h"

namespace game {

void register_places(eng::Registry& reg);

}  // namespace game
