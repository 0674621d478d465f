/*
 * Declares the call that adds the flow behaviours to a registry.
 */
#pragma once
#include "platform/scene/Registry.h"

namespace game {

void register_flow(eng::Registry& reg);

}  // namespace game
