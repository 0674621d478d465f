#pragma once
// Registration of the model that rebuilds itself from the details and its use.
#include "platform/scene/Registry.h"

namespace game {

void register_model(eng::Registry& reg);

}  // namespace game
