#include "production/User_Mine.h"

#include "production/Mine.h"
#include "production/Stack.h"

namespace game {

void User_Mine::awake() {
  User::awake();
  _time_use = kUse_Mine.time_use;
}

void User_Mine::update() { fn_Find(_Mine, &User_Mine::ie_Use); }

eng::Routine User_Mine::ie_Use(eng::Ref<Mine> _station) {
  float reach = _station ? fn_Reach(_station->_col) : 0;
  return ie_Use_A(_station, reach, kUse_Mine.icon);
}

bool User_Mine::fn_Condition() { return _Unit && fn_Stack_Room(*_Unit); }

eng::RoutineRef User_Mine::fn_Transfer() {
  // Not waited for: the mine gives its item and the character is free at once.
  if (Mine* m = _Mine.get()) m->start_routine(m->ie_A());
  return {};
}

}  // namespace game
