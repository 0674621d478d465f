/*
 * Builds the gate's trigger sphere on awake; ie_Active later darkens child 3, raises GAME's
 * next-room flag and disables the sphere, all without waiting a frame.
 */
#include "flow/Next.h"

#include "flow/GAME.h"
#include "platform/physics/Collider.h"

namespace game {

void Next::awake() {
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _Col = sphere;
}

eng::Routine Next::ie_Active() {
  if (_corr_Active > 0) co_return;
  _corr_Active = 1;
  if (eng::GameObject* c3 = object().child(kChild_Active)) c3->set_active(false);
  if (GAME::_) GAME::_->set_b_Next(true);
  if (_Col) _Col->set_enabled(false);
  _corr_Active = 0;
  co_return;
}

}  // namespace game
