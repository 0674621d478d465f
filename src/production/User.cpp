/*
 * Runs the timed uses of stations: one of three routines fills the ring frame by frame while the
 * character stays in reach and the kind's condition holds, then hands over or unloads the stack.
 * Each routine keeps _kol_corr_Use raised through a Corr_Guard until it ends, and the finder
 * starts nothing while that count is above zero. The station work itself comes from the virtual
 * hooks. awake must have found a _Unit, or no use begins.
 */
#include "production/User.h"

#include "characters/Support.h"
#include "characters/Use.h"
#include "production/Stack.h"

namespace game {

void User::awake() {
  _Unit = object().find<Unit>();
  if (!_Unit) complain(*this, type_name(), "no Unit on this object: the use finder does nothing");
}

float User::sphere_reach(const eng::Ref<eng::SphereCollider>& _col) {
  if (eng::SphereCollider* s = _col.get()) return s->radius();
  if (!no_sphere_told_) {
    no_sphere_told_ = true;
    complain(*this, type_name(), "a station it found has no trigger sphere: it cannot be reached");
  }
  // Negative, so that reach_test refuses the station at any distance.
  return -1;
}

bool User::reach_test(const eng::Ref<eng::Behaviour>& _station, float _reach) const {
  eng::Behaviour* st = _station.get();
  Unit* u = _Unit.get();
  if (!st || st->destroyed() || !u || _reach < 0) return false;
  // Height counts too: with a reach of 1, a station 0.9 away on the ground and 0.6 higher is about
  // 1.08 off and fails.
  return glm::distance(u->object().transform.position(), st->object().transform.position()) <= _reach;
}

bool User::stack_allows(use::Hold _hold) const {
  Unit* u = _Unit.get();
  switch (_hold) {
    case use::Any:
      return true;
    case use::Room:
      return u && stack_room(*u);
    case use::Carries:
      return u && !u->_stack_S.empty();
  }
  return false;
}

void User::carry_item(Stack* _item) {
  if (Unit* u = _Unit.get()) u->fn_Stack_Plus(_item);
}

void User::set_icon(int _icon) {
  if (Unit* u = _Unit.get())
    if (Use* ring = u->_Use.get()) ring->fn_(_icon);
}

void User::fill_ring(float& _t) {
  _t += world().time.dt;
  if (Unit* u = _Unit.get())
    if (Use* ring = u->_Use.get()) ring->fn_Vol(_time_use > 0 ? _t / _time_use : 1.0f, false);
}

void User::fn_Reset() {
  if (Unit* u = _Unit.get())
    if (Use* ring = u->_Use.get()) ring->fn_Vol(0, false);
}

void User::ring_off() {
  if (Unit* u = _Unit.get())
    if (Use* ring = u->_Use.get()) ring->object().set_active(false);
}

eng::Routine User::run_use_a(eng::Ref<eng::Behaviour> _station, float _reach, int _icon) {
  Corr_Guard<Unit> busy(_Unit.get(), &Unit::_kol_corr_Use);
  if (!busy) co_return;
  set_icon(_icon);
  float t = 0;
  for (;;) {
    // Tested before the reach, so a use time of 0 hands over in the first step, with no reach test
    // and no frame spent.
    if (t >= _time_use) {
      co_await hand_over();
      after_hand_over();
      co_return;
    }
    if (!reach_test(_station, _reach) || !condition_holds()) {
      fn_Reset();
      ring_off();
      co_return;
    }
    fill_ring(t);
    ring_off();
    co_await eng::next_frame();
  }
}

eng::Routine User::run_use_b(eng::Ref<eng::Behaviour> _station, float _reach, int _icon) {
  Corr_Guard<Unit> busy(_Unit.get(), &Unit::_kol_corr_Use);
  if (!busy) co_return;
  set_icon(_icon);
  float t = 0;
  while (t < _time_use) {
    if (!reach_test(_station, _reach) || !condition_holds()) {
      fn_Reset();
      ring_off();
      co_return;
    }
    fill_ring(t);
    ring_off();
    co_await eng::next_frame();
  }
  Unit* u = _Unit.get();
  if (!u || u->_stack_S.empty()) co_return;
  // Once the fill is complete every wanted item goes, even if the character walks away.
  for (int i = static_cast<int>(u->_stack_S.size()) - 1; i >= 0; --i) {
    u = _Unit.get();
    if (!u) co_return;
    auto& list = u->_stack_S;
    auto at = static_cast<std::size_t>(i);
    // The list may have shortened while the walk waited for an intake: at i = 3 with 3 entries
    // left, this step is skipped and i = 2 is next.
    if (at >= list.size()) continue;
    Stack* item = list[at].get();
    if (!item) {
      if (prune_missing()) list.erase(list.begin() + i);
      continue;
    }
    if (!wants_item(*item)) continue;
    co_await start_intake(eng::Ref<Stack>(item));
  }
}

eng::Routine User::run_use_c(eng::Ref<eng::Behaviour> _station, int _icon) {
  Corr_Guard<Unit> busy(_Unit.get(), &Unit::_kol_corr_Use);
  if (!busy) co_return;
  use_start();
  set_icon(_icon);
  float t = 0;
  for (;;) {
    if (!reach_test(_station, kReach_One) || !condition_holds()) {
      fn_Reset();
      co_return;
    }
    fill_ring(t);
    co_await eng::next_frame();
    // Tested after the wait, so even a use time of 0 needs one passed reach test and one frame
    // before the hand-over.
    if (t >= _time_use) {
      co_await hand_over();
      co_return;
    }
  }
}

}  // namespace game
