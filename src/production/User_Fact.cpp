/*
 * Feeds trash to a factory through the station-use routines of User: ie_Use passes reach and icon
 * to ie_Use_B, and the overrides decide when and which items go in.
 */
#include "production/User_Fact.h"

#include "production/Fact.h"
#include "production/Stack_Trash.h"

namespace game {

namespace {

bool queued(const Fact* f) {
  if (!f) return false;
  // Slots can be null, so a non-empty list does not yet mean that a detail is queued.
  for (auto& d : f->_stack_Detail_S)
    if (d) return true;
  return false;
}

}  // namespace

void User_Fact::awake() {
  User::awake();
  _time_use = kUse_Fact.time_use;
}

void User_Fact::update() { fn_Find(_Fact, &User_Fact::ie_Use); }

eng::Routine User_Fact::ie_Use(eng::Ref<Fact> _station) {
  float reach = _station ? fn_Reach(_station->_Col) : 0;
  return ie_Use_B(_station, reach, kUse_Fact.icon);
}

bool User_Fact::fn_Condition() { return _Unit && !_Unit->_stack_S.empty() && queued(_Fact.get()); }

bool User_Fact::fn_Wanted(Stack& _item) { return dynamic_cast<Stack_Trash*>(&_item) && queued(_Fact.get()); }

eng::RoutineRef User_Fact::fn_Intake(eng::Ref<Stack> _item) {
  Fact* f = _Fact.get();
  if (!f) return {};
  return f->start_routine(f->ie_Trash_In(_Unit, _item));
}

}  // namespace game
