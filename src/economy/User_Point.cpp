/*
 * Fits purchase points into the use cycle of User by supplying the point to look for, the time,
 * the condition and the final step.
 */
#include "economy/User_Point.h"

#include "economy/Point.h"
#include "production/Stack.h"

namespace game {

void User_Point::update() { fn_Find(_Point, &User_Point::ie_Use); }

eng::Routine User_Point::ie_Use(eng::Ref<Point> _station) { return ie_Use_C(_station, kUse_Point.icon); }

void User_Point::fn_Use_Start() { _time_use = kUse_Point.time_use; }

bool User_Point::fn_Condition() { return _Unit && fn_Stack_Room(*_Unit); }

eng::RoutineRef User_Point::fn_Transfer() {
  // Started on the point, so the routine is the point's and not the character's.
  if (Point* p = _Point.get()) p->start_routine(p->ie_A());
  return {};
}

}  // namespace game
