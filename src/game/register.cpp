#include "game/register.h"

#include "flow/register.h"

namespace game {

void register_types(eng::Registry& reg) { register_flow(reg); }

}  // namespace game
