/*
 * Sets up the kinds of item on top of Stack::awake and gives trash, details and jewels their own
 * motion. Stack::awake has to come first, because set_kinematic does nothing without the body it
 * adds. Trash, details and jewels then wait kinematic, while furniture and Stack_Stvor items keep
 * the body as added.
 */
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "production/Stack_Stvor.h"
#include "production/Stack_Trash.h"
#include "production/User.h"

namespace game {

void Stack_Trash::awake() {
  Stack::awake();
  set_kinematic(true);
}

eng::Routine Stack_Trash::ie_Magnit(eng::Ref<Unit> _Unit) {
  if (!_Unit || !stack_room(*_Unit)) co_return;
  if (_corr_Magnit > 0) co_return;
  // Held in the routine itself, so the count drops again however the flight ends, and a later call
  // can start.
  Corr_Guard<Stack_Trash> guard(this, &Stack_Trash::_corr_Magnit);
  co_await run_magnit_flight(_Unit, kMagnit_Trash);
}

void Stack_Detail::awake() {
  Stack::awake();
  set_kinematic(true);
}

glm::vec3 Stack_Detail::q_Start_euler() const { return eng::quat_to_euler(_q_Start); }

void Stack_Detail::set_q_Start_euler(glm::vec3 _v) { _q_Start = eng::euler_to_quat(_v); }

Stack_Detail* Stack_Detail::take_out(eng::GameObject& _piece) {
  Stack_Detail* d = _piece.find<Stack_Detail>();
  if (!d) d = _piece.add<Stack_Detail>();
  d->_v_Start = _piece.transform.local_position();
  d->_q_Start = _piece.transform.local_rotation();
  _piece.set_active(false);
  return d;
}

void Stack_Detail::on_collision_stay(const eng::Collision&) { _b_crush = true; }

eng::Routine Stack_Detail::ie_Magnit(eng::Ref<Unit> _Unit) { return run_magnit_flight(_Unit, kMagnit_Detail); }

void Stack_Furnit::awake() {
  Stack::awake();
  outline_color(1);
}

void Stack_Jewl::awake() {
  Stack::awake();
  outline_color(2);
  if (_Rig) _Rig->set_drag(1);
  set_kinematic(true);
}

Stack_Jewl* Stack_Jewl::fn_() {
  start_routine(ie_Droop());
  return this;
}

eng::Routine Stack_Jewl::ie_Droop() {
  if (eng::GameObject* c0 = object().child(0)) c0->transform.set_local_position({0, 0, 0});
  // awake left the body kinematic; it is freed before the spin and velocity are set so that
  // physics carries the throw.
  set_kinematic(false);
  eng::Random& rnd = world().random;
  glm::vec3 w(rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f));
  // Drawn in radians per second; the body takes degrees.
  if (_Rig) _Rig->set_angular_velocity(glm::degrees(5.0f * w));
  glm::vec3 d(rnd.range(-10, 10), rnd.range(0, 30), rnd.range(-10, 10));
  eng::Transform& me = object().transform;
  // Uses the rotation from before the random turn below. The push is up to 0.15 * 10 = 1.5
  // sideways and 0.15 * 30 = 4.5 along the jewel's own up axis.
  if (_Rig) _Rig->set_velocity(0.15f * (me.rotation() * d));
  me.set_euler(glm::vec3(rnd.range(0, 360), rnd.range(0, 360), rnd.range(0, 360)));
  co_return;
}

void Stack_Stvor::awake() {
  Stack::awake();
  outline_color(1);
  // A layer is set per object, so the walk visits the descendants present at wake-up one by one.
  std::vector<eng::GameObject*> todo{&object()};
  while (!todo.empty()) {
    eng::GameObject* o = todo.back();
    todo.pop_back();
    o->set_layer(kLayer);
    for (eng::GameObject* c : o->children()) todo.push_back(c);
  }
}

}  // namespace game
