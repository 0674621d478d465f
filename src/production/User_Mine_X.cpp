/*
 * Repeats a small overlap probe at the character's position about twice a second. Each round hides
 * the tool, gathers the colliders it touches, and for each one that leads to a Mine_X starts that
 * rock's routine and shows the tool again, as long as the back has room.
 */
#include "production/User_Mine_X.h"

#include "characters/Bot.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "production/Mine_X.h"

namespace game {

namespace {

// Acts on the one shared Bot figure, not on this object's own; without its animator nothing
// changes.
void show_tool(bool on) {
  eng::Animator* ani = Bot::_ ? Bot::_->_Ani.get() : nullptr;
  if (!ani) return;
  ani->set_layer_weight(1, on ? 1.0f : 0.0f);
  eng::GameObject* hand = ani->bone(eng::Bone::RightHand);
  if (eng::GameObject* tool = hand ? hand->child(0) : nullptr) tool->set_active(on);
}

}  // namespace

void User_Mine_X::on_enable() {
  _Unit = object().find<Unit>();
  if (!_Unit && !told_) {
    told_ = true;
    complain(*this, "User_Mine_X", "has no Unit on its object: it mines nothing");
  }
  start_routine(run_work());
}

eng::Routine User_Mine_X::run_work() {
  for (;;) {
    // The counter gains 2 per second, so the wait lasts about half a second: some 25 frames of
    // 0.02 s.
    for (float t = 0; t < 1;) {
      t += 2 * world().time.dt;
      co_await eng::next_frame();
    }
    show_tool(false);
    _col_L.clear();
    if (world().physics)
      for (eng::Collider* c : world().physics->overlap_sphere(object().transform.position(), kProbe))
        _col_L.emplace_back(c);
    for (auto& c : _col_L) {
      if (!enabled()) break;
      if (!c) continue;
      _Mine_X = c->object().find<Mine_X>();
      Unit* u = _Unit.get();
      if (_Mine_X && u && static_cast<int>(u->_stack_S.size()) < u->_stack_max) {
        show_tool(true);
        _Mine_X->start_routine(_Mine_X->ie_Fx());
      }
    }
    co_await eng::next_frame();
  }
}

}  // namespace game
