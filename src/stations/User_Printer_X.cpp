/*
 * Starts the printer's own ie_Go routine for a character, provided fn_Condition finds it not
 * running.
 */
#include "stations/User_Printer_X.h"

#include "stations/Printer_X.h"

namespace game {

void User_Printer_X::update() { fn_Find(_Printer_X, &User_Printer_X::ie_Use, true); }

eng::Routine User_Printer_X::ie_Use(eng::Ref<Printer_X> _station) { return ie_Use_C(_station, kUse_Printer_X.icon); }

void User_Printer_X::fn_Use_Start() { _time_use = kUse_Printer_X.time_use; }

// A null printer fails too, and a _corr_Go of 1 or more refuses the use.
bool User_Printer_X::fn_Condition() { return _Printer_X && _Printer_X->_corr_Go <= 0; }

eng::RoutineRef User_Printer_X::fn_Transfer() {
  // Not waited for: the printer runs on by itself.
  if (Printer_X* p = _Printer_X.get()) p->start_routine(p->ie_Go());
  return {};
}

}  // namespace game
