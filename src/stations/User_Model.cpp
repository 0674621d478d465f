/*
 * Lets a character feed a model: fn_Condition requires a non-empty stack, fn_Wanted accepts items
 * with a Stack_Detail, and fn_Intake has the model run ie_Model_In on one.
 */
#include "stations/User_Model.h"

#include "production/Stack_Detail.h"
#include "stations/Model.h"

namespace game {

void User_Model::awake() {
  User::awake();
  _time_use = kUse_Model.time_use;
}

void User_Model::update() { fn_Find(_Model, &User_Model::ie_Use); }

eng::Routine User_Model::ie_Use(eng::Ref<Model> _station) {
  return ie_Use_B(_station, _station ? fn_Reach(_station->_col) : 0.0f, kUse_Model.icon);
}

bool User_Model::fn_Condition() { return _Unit && !_Unit->_stack_S.empty(); }

bool User_Model::fn_Wanted(Stack& _item) { return _item.object().find<Stack_Detail>() != nullptr; }

eng::RoutineRef User_Model::fn_Intake(eng::Ref<Stack> _item) {
  Model* m = _Model.get();
  Stack_Detail* d = _item ? _item->object().find<Stack_Detail>() : nullptr;
  // A missing model, item or Stack_Detail gives an empty handle, so no intake starts.
  if (!m || !d) return {};
  return m->start_routine(m->ie_Model_In(_Unit, d));
}

}  // namespace game
