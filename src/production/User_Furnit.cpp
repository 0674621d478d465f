/*
 * Sends the furniture in _Stack_Furnit through ie_Use_C, and the transfer hands it to the unit
 * without a routine to wait for.
 */
#include "production/User_Furnit.h"

#include "production/Stack_Furnit.h"

namespace game {

void User_Furnit::update() { fn_Find(_Stack_Furnit, &User_Furnit::ie_Use); }

eng::Routine User_Furnit::ie_Use(eng::Ref<Stack_Furnit> _station) { return ie_Use_C(_station, kUse_Furnit.icon); }

eng::RoutineRef User_Furnit::fn_Transfer() {
  if (Unit* u = _Unit.get())
    if (Stack_Furnit* piece = _Stack_Furnit.get()) u->fn_Stack_Plus(piece);
  return {};
}

}  // namespace game
