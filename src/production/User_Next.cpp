/*
 * Runs the gate's ie_Active as the transfer of an ie_Use_A use, then destroys the gate in
 * fn_Transfer_After.
 */
#include "production/User_Next.h"

#include "flow/Next.h"

namespace game {

void User_Next::awake() {
  User::awake();
  _time_use = kUse_Next.time_use;
}

void User_Next::update() { fn_Find(_Next, &User_Next::ie_Use); }

eng::Routine User_Next::ie_Use(eng::Ref<Next> _station) {
  // Without a gate the reach is -1, which is below any real distance.
  return ie_Use_A(_station, _station ? fn_Reach(_station->_Col) : -1.0f, kUse_Next.icon);
}

eng::RoutineRef User_Next::fn_Transfer() {
  Next* n = _Next.get();
  if (!n) return {};
  return n->start_routine(n->ie_Active());
}

void User_Next::fn_Transfer_After() {
  // A spent gate must never finish a room again.
  if (Next* n = _Next.get()) world().destroy(n);
}

}  // namespace game
