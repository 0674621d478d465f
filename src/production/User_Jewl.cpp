/*
 * Takes jewels through ie_Use_C, with the hold time chosen by fn_Use_Start.
 */
#include "production/User_Jewl.h"

#include "flow/PROTO.h"
#include "production/Stack_Jewl.h"

namespace game {

void User_Jewl::update() { fn_Find(_Stack_Jewl, &User_Jewl::ie_Use); }

eng::Routine User_Jewl::ie_Use(eng::Ref<Stack_Jewl> _station) { return ie_Use_C(_station, kUse_Jewl.icon); }

void User_Jewl::fn_Use_Start() {
  // The time depends on the jewel, so it is worked out per use: _id 0 gives 0, _id 3 gives
  // kUse_Jewl.time_use unless _key_Pict_Time is above 0.
  bool instant = (_Stack_Jewl && _Stack_Jewl->_id <= 0) || (PROTO::_ && PROTO::_->_key_Pict_Time > 0);
  _time_use = instant ? 0 : kUse_Jewl.time_use;
}

bool User_Jewl::fn_Condition() { return _Unit && fn_Stack_Room(*_Unit); }

eng::RoutineRef User_Jewl::fn_Transfer() {
  Unit* u = _Unit.get();
  Stack_Jewl* jewel = _Stack_Jewl.get();
  if (!u || !jewel) return {};
  if (PROTO::_) PROTO::_->fn_Sound(11, u);
  u->fn_Stack_Plus(jewel);
  return {};
}

}  // namespace game
