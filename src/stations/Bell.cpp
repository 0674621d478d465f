/*
 * On waking it looks up the exit gate and adds its own trigger sphere; when rung it plays a sound
 * and hands the gate to GAME to end the room.
 */
#include "stations/Bell.h"

#include "characters/Support.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "production/User.h"

namespace game {

void Bell::awake() {
  eng::GameObject* room = object().parent();
  _Next = room ? room->child(0) : nullptr;
  if (!_Next) complain(*this, "Bell", "is not inside a room with an exit gate at child 0");
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _Col = sphere;
}

eng::Routine Bell::ie_Ring() {
  if (_corr_Ring > 0 || !_Col || !_Col->enabled()) co_return;
  Corr_Guard<Bell> ringing(this, &Bell::_corr_Ring);
  // Switched off before the wait below, so a later call still turns back at the first test once
  // this one has ended.
  _Col->set_enabled(false);
  if (PROTO::_) PROTO::_->fn_Audio(2);
  if (GAME::_) co_await GAME::_->start_routine(GAME::_->ie_Next(_Next));
}

}  // namespace game
