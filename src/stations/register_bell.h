#pragma once
// Registration of the bell and its use.
#include "platform/scene/Registry.h"

namespace game {

void register_bell(eng::Registry& reg);

}  // namespace game
