#pragma once
// Registration of the carried item kinds and the rings drawn round the stations' reach.
#include "platform/scene/Registry.h"

namespace game {

void register_items(eng::Registry& reg);

}  // namespace game
