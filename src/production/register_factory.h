#pragma once
// Registration of the factory and what feeds it: mines, rocks, pallets, the character-side
// uses and the trash and detail magnets.
#include "platform/scene/Registry.h"

namespace game {

void register_factory(eng::Registry& reg);

}  // namespace game
