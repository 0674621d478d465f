/*
 * Unloads trash onto a pallet through ie_Use_B, which gets the pallet's reach, while fn_Intake
 * starts the pallet's own routine for one item.
 */
#include "production/User_Pallet.h"

#include "production/Pallet.h"
#include "production/Stack_Trash.h"

namespace game {

void User_Pallet::awake() {
  User::awake();
  _time_use = kUse_Pallet.time_use;
}

void User_Pallet::update() { fn_Find(_Pallet, &User_Pallet::ie_Use); }

eng::Routine User_Pallet::ie_Use(eng::Ref<Pallet> _station) {
  float reach = _station ? fn_Reach(_station->_Col) : 0;
  return ie_Use_B(_station, reach, kUse_Pallet.icon);
}

// A stack holding no trash passes here too; picking the items is left to fn_Wanted.
bool User_Pallet::fn_Condition() { return _Unit && !_Unit->_stack_S.empty(); }

bool User_Pallet::fn_Wanted(Stack& _item) { return dynamic_cast<Stack_Trash*>(&_item) != nullptr; }

eng::RoutineRef User_Pallet::fn_Intake(eng::Ref<Stack> _item) {
  Pallet* p = _Pallet.get();
  if (!p) return {};
  return p->start_routine(p->ie_In(_Unit, _item));
}

}  // namespace game
