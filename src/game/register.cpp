#include "game/register.h"

#include "characters/register.h"
#include "flow/register.h"

namespace game {

void register_types(eng::Registry& reg) {
  register_flow(reg);
  register_characters(reg);
}

}  // namespace game
