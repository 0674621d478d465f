#include "flow/User_Next.h"

namespace game {

void User_Next::fn_Transfer_After() {
  // A spent gate must never finish a room again.
  if (Next* n = _Next.get()) world().destroy(n);
}

}  // namespace game
