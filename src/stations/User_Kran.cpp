/*
 * Fits the crane into the shared use cycle of User; the crane itself runs ie_Cran.
 */
#include "stations/User_Kran.h"

#include "stations/Kran.h"

namespace game {

void User_Kran::awake() {
  User::awake();
  _time_use = kUse_Kran.time_use;
}

void User_Kran::update() { fn_Find(_Cran, &User_Kran::ie_Use); }

eng::Routine User_Kran::ie_Use(eng::Ref<Kran> _station) {
  // A null station is not dereferenced; -1 is passed as the reach instead.
  return ie_Use_A(_station, _station ? fn_Reach(_station->_Col) : -1.0f, kUse_Kran.icon);
}

eng::RoutineRef User_Kran::fn_Transfer() {
  Kran* k = _Cran.get();
  if (!k) return {};
  return k->start_routine(k->ie_Cran());
}

}  // namespace game
