#pragma once
// Registration of the money printers and the character-side printer use.
#include "platform/scene/Registry.h"

namespace game {

void register_printers(eng::Registry& reg);

}  // namespace game
