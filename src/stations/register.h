/*
 * Declares the registration of the model station and its use.
 */
#pragma once
#include "platform/scene/Registry.h"

namespace game {

void register_stations(eng::Registry& reg);

}  // namespace game
