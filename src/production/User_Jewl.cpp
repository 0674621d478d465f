/*
 * Picks the ring time for the jewel at hand and plays a sound before passing on to the inherited
 * hand-over.
 */
#include "production/User_Jewl.h"

#include "flow/PROTO.h"

namespace game {

void User_Jewl::use_start() {
  bool instant = (_Stack_Jewl && _Stack_Jewl->_id <= 0) || (PROTO::_ && PROTO::_->_key_Pict_Time > 0);
  // Written on both paths, so an instant jewel leaves no zero behind for the next one.
  _time_use = instant ? 0 : kUse_Jewl.time_use;
}

eng::RoutineRef User_Jewl::hand_over() {
  if (PROTO::_ && _Unit && _Stack_Jewl) PROTO::_->fn_Sound(11, _Unit.get());
  return Station_User::hand_over();
}

}  // namespace game
