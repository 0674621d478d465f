/*
 * Declares the registration of the crane and its use.
 */
#pragma once
#include "platform/scene/Registry.h"

namespace game {

void register_crane(eng::Registry& reg);

}  // namespace game
