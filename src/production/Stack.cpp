/*
 * Gives an item its body and trigger, throws it or breaks it up, and moves it on and off a
 * character's back. A flight puts the item on the character's _stack_S before it moves, and that
 * list is what both sides share: take_off_character erases the entry, and the flight, which looks
 * for it each frame, then lets go. Both make the body kinematic and switch the listed colliders
 * off. awake has to run first, since it fills _Rig and _col_L.
 */
#include "production/Stack.h"

#include <algorithm>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"

namespace game {

namespace {

bool on_stack(const Unit& u, const Stack* s) {
  return std::any_of(u._stack_S.begin(), u._stack_S.end(), [s](const eng::Ref<Stack>& r) { return r.get() == s; });
}

}  // namespace

// Items still in flight count, as they are listed from take-off: with a maximum of 5, four on the
// back and one on its way leave no room.
bool stack_room(const Unit& _Unit) { return static_cast<int>(_Unit._stack_S.size()) < _Unit._stack_max; }

void Stack::awake() {
  _Rig = object().add<eng::Rigidbody>();
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(0.3f);
  std::vector<eng::Collider*> found;
  object().find_all_in_children(found);
  _col_L.clear();
  // Colliders that are off at this point stay off the list, so fn_On_Collider_S(true) does not
  // switch them on later.
  for (eng::Collider* c : found)
    if (c->enabled()) _col_L.emplace_back(c);
}

void Stack::set_kinematic(bool _b) {
  if (_Rig) _Rig->set_kinematic(_b);
}

void Stack::outline_color(int _i) {
  if (_Outline) _Outline->color_index = _i;
}

void Stack::fn_On_Collider_S(bool _b) {
  for (auto& c : _col_L)
    if (c) c->set_enabled(_b);
}

eng::Routine Stack::ie_Droop() {
  eng::Random& rnd = world().random;
  eng::Transform& t = object().transform;
  t.translate({0, 1, 0});
  if (_Rig) {
    float a = static_cast<float>(rnd.range(-10, 10));
    float b = static_cast<float>(rnd.range(-10, 10));
    float c = static_cast<float>(rnd.range(-10, 10));
    // The spin is drawn in radians per second; the body takes degrees.
    _Rig->set_angular_velocity(glm::degrees(glm::vec3(a, b, c)));
    float d = static_cast<float>(rnd.range(-5, 5));
    float e = static_cast<float>(rnd.range(0, 20));
    float f = static_cast<float>(rnd.range(-5, 5));
    // Whoever drops the item, it is thrown along the hero's facing.
    glm::vec3 ahead = HERO::_ ? HERO::_->object().transform.forward() : glm::vec3(0);
    // The random part adds up to 0.1 * 5 = 0.5 sideways and 0.1 * 20 = 2 upwards.
    _Rig->set_velocity(2.0f * ahead + 0.1f * glm::vec3(d, e, f));
  }
  while (t.position().y > 0.5f) co_await eng::next_frame();
}

void Stack::fn_Destroy() {
  eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
  for (auto& p : _pref_Item_S)
    if (p) world().clone(*p, object().transform.position(), object().transform.rotation(), parent);
}

eng::Routine Stack::run_magnit_flight(eng::Ref<Unit> _Unit, Magnit_Flight _f) {
  if (!_Unit || !stack_room(*_Unit)) co_return;
  _Unit->_stack_S.emplace_back(this);
  set_kinematic(true);
  fn_On_Collider_S(false);

  eng::Random& rnd = world().random;
  glm::vec3 spin = 7.0f * glm::vec3(rnd.range(-100, 100), rnd.range(-100, 100), rnd.range(-100, 100));
  eng::Transform& me = object().transform;
  glm::vec3 p0 = me.position();
  if (!PROTO::_) complain(*this, "Stack", "no PROTO in the scene: the magnet flight has no arc");
  float t = 0;
  for (;;) {
    t += _f.rate * world().time.dt;
    Unit* u = _Unit.get();
    if (!u) {
      world().destroy(&object());
      co_return;
    }
    if (!on_stack(*u, this)) co_return;
    // The goal is read again each frame because the character may move. The lift of the arc is
    // scaled by k as well: with arc 1 and a curve value of 1 at t = 0.5, it is 1 * 1 * 0.5 = 0.5.
    glm::vec3 target = u->fn_Stack_Pos(static_cast<int>(u->_stack_S.size()) + 1);
    float c = PROTO::shape(&PROTO::_cur_Para, t);
    float k = std::clamp(t, 0.0f, 1.0f);
    me.set_position(p0 + (target + glm::vec3(0, 1, 0) * _f.arc * c - p0) * k);
    me.rotate(spin * world().time.dt);
    co_await eng::next_frame();
    if (t >= 1) break;
  }
  // The loop ends after a wait, in which the character may have gone or the item been taken, so
  // both are checked again before attaching.
  Unit* u = _Unit.get();
  if (!u) {
    world().destroy(&object());
    co_return;
  }
  if (on_stack(*u, this)) u->fn_Stack_Plus(this);
}

void take_off_character(Unit* u, Stack& item) {
  if (u) {
    std::erase_if(u->_stack_S, [&](const eng::Ref<Stack>& s) { return s.get() == &item; });
    u->fn_Sms_Bufer(u->stack_text());
    u->fn_Stack_Sort();
    if (PROTO::_) {
      PROTO::_->fn_Vibro(0, u);
      PROTO::_->fn_Sound(5, u);
    }
  }
  item.object().set_parent(GAME::_ ? &GAME::_->object() : nullptr, true);
  if (item._Rig) item._Rig->set_kinematic(true);
  item.fn_On_Collider_S(false);
}

}  // namespace game
