/*
 * Carries a banknote from its toss to its payout. On creation it is shifted and thrown at random,
 * and _b_magnit turns true once it has slowed down. The pull then takes it out of physics, steers
 * it to the collector and credits the money on arrival.
 */
#include "economy/Dollar.h"

#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Dollar::awake() {
  object().set_layer(kLayer);
  _Rig = object().find<eng::Rigidbody>();
  _Col = object().find<eng::Collider>();
  if (_Rig)
    _Rig->set_mass(0.01f);
  else
    complain(*this, "Dollar", "has no Rigidbody: it does not fall and is pulled straight away");
  if (!_Col) complain(*this, "Dollar", "has no Collider: no magnet can find it");
  start_routine(ie_Droop());
}

eng::Routine Dollar::ie_Droop() {
  _b_magnit = false;
  eng::Random& rnd = world().random;
  float r1 = rnd.range(-1.0f, 1.0f), r2 = rnd.range(0.0f, 1.0f), r3 = rnd.range(-1.0f, 1.0f);
  eng::Transform& t = object().transform;
  // The vertical draw is never negative, so the note is shifted up to half a unit up or sideways,
  // not down.
  t.set_position(t.position() + 0.5f * glm::vec3(r1, r2, r3));
  float a = rnd.range(-1.0f, 1.0f), b = rnd.range(-1.0f, 1.0f), c = rnd.range(-1.0f, 1.0f);
  if (_Rig) {
    // The spin is drawn in radians per second; the body takes degrees.
    _Rig->set_angular_velocity(glm::degrees(15.0f * glm::vec3(a, b, c)));
    // Reuses the draws of the shift. Draws of 0.6, 0.8 and 0 give a speed of 0.1, above kStill, so
    // the wait below begins.
    _Rig->set_velocity(t.rotation() * (0.1f * glm::vec3(r1, r2, r3)));
  }
  while (_Rig && glm::length(_Rig->velocity()) > kStill) co_await eng::next_frame();
  _b_magnit = true;
}

eng::Routine Dollar::ie_Magnit(eng::Ref<Unit> _Unit) {
  // The counter is never lowered, so a second magnet ends here and the note cannot pay twice.
  if (_corr_Magnit > 0) co_return;
  ++_corr_Magnit;
  if (_Col) _Col->set_enabled(false);
  if (_Rig) _Rig->set_kinematic(true);
  eng::Transform& tr = object().transform;
  glm::vec3 p0 = tr.position();
  for (float t = 0;;) {
    float dt = world().time.dt;
    t += 2 * dt;
    // Whoever was collecting it is gone: the note goes too, and pays nothing.
    if (!_Unit) {
      world().destroy(&object());
      co_return;
    }
    tr.set_rotation(tr.rotation() * eng::euler_to_quat({720 * dt, 720 * dt, 0}));
    float arc = PROTO::shape(&PROTO::_cur_Para, t);
    // Computed anew each frame, so the note also reaches a character who walks away.
    glm::vec3 goal = _Unit->object().transform.position() + glm::vec3(0, 1 + arc, 0);
    tr.set_position(p0 + (goal - p0) * glm::clamp(t, 0.0f, 1.0f));
    co_await eng::next_frame();
    if (t < 1) continue;
    // Checked again because the collector may have vanished during the frame just waited.
    if (!_Unit) {
      world().destroy(&object());
      co_return;
    }
    if (PROTO* hub = PROTO::_.get()) {
      hub->fn_Vibro(0, _Unit.get());
      hub->fn_Sound(8, nullptr);
      hub->fn_Many_Plus(_kol);
    } else {
      complain(*this, "Dollar", "no PROTO in the scene: the note pays nothing");
    }
    world().destroy(&object());
    co_return;
  }
}

}  // namespace game
