#pragma once
// The scene check's rules about where things stand: machines are solid and cut out of the
// navigation mesh, each room's building has its own place in the construction area, and every
// character starts on the mesh. They build the level's navigation mesh as play would.
#include "platform/scene/Registry.h"

namespace game {

void register_layout_checks(eng::Registry& reg);

}  // namespace game
