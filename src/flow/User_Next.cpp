#include "flow/User_Next.h"

namespace game {

void User_Next::after_hand_over() {
  // A spent gate must never finish a room again.
  if (Next* n = _Next.get()) world().destroy(n);
}

}  // namespace game
