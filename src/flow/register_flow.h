#pragma once
// Registration of the flow kinds: start-up, the hub, the room sequence and its hints, the
// settings, and the exit gate with its use.
#include "platform/scene/Registry.h"

namespace game {

void register_flow(eng::Registry& reg);

}  // namespace game
