#pragma once
// Registration of the outfit kinds (weapon, mask, suit), the shop screen and its grid.
#include "platform/scene/Registry.h"

namespace game {

void register_outfits(eng::Registry& reg);

}  // namespace game
