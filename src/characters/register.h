/*
 * Declares the one call that registers the character components.
 */
#pragma once
#include "platform/scene/Registry.h"

namespace game {

void register_characters(eng::Registry& reg);

}  // namespace game
