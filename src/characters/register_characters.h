#pragma once
// Registration of the character core, the player's control, the joystick and the widgets.
#include "platform/scene/Registry.h"

namespace game {

void register_characters(eng::Registry& reg);

}  // namespace game
