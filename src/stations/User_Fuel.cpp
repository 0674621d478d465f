#include "stations/User_Fuel.h"

#include "stations/Fuel.h"

namespace game {

void User_Fuel::awake() {
  User::awake();
  _time_use = kUse_Fuel.time_use;
}

void User_Fuel::update() { fn_Find(_Fuel, &User_Fuel::ie_Use); }

eng::Routine User_Fuel::ie_Use(eng::Ref<Fuel> _station) {
  return ie_Use_A(_station, _station ? fn_Reach(_station->_Col) : -1.0f, kUse_Fuel.icon);
}

eng::RoutineRef User_Fuel::fn_Transfer() {
  Fuel* f = _Fuel.get();
  if (!f) return {};
  return f->start_routine(f->ie_Fuel());
}

void User_Fuel::fn_Transfer_After() { world().log.note("Fuel_End"); }

}  // namespace game
