#include "game/register.h"

namespace game {

void register_types(eng::Registry&) {}

}  // namespace game
