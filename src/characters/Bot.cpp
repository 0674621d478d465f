/*
 * Switches the figure between Idle and Run on both animator layers as the joystick's ground vector
 * leaves zero or returns to it. The run loop fades only on a change, so update replays the stored
 * state when a new animator takes over.
 */
#include "characters/Bot.h"

#include "characters/JOY.h"
#include "characters/Support.h"
#include "platform/anim/Animator.h"

namespace game {

namespace {

// A missing joystick counts as idle. The squared cut-off of 1e-10 means a length of 1e-5, the same
// limit HERO::ie_Run uses.
bool joystick_idle() {
  if (!JOY::_) return true;
  glm::vec3 v = JOY::_->_v_Joy_3d;
  return glm::dot(v, v) < 1e-10f;
}

}  // namespace

void Bot::awake() {
  _ = this;
  take_ani(true);
  start_routine(run_begin());
}

void Bot::take_ani(bool include_inactive) {
  _Ani = object().find_in_children<eng::Animator>(include_inactive);
  if (!_Ani) {
    complain(*this, "Bot", "has no Animator in its hierarchy");
  } else if (eng::GameObject* hand = _Ani->bone(eng::Bone::RightHand)) {
    if (eng::GameObject* tool = hand->child(0)) tool->set_active(false);
  } else {
    complain(*this, "Bot", "its Animator finds no RightHand bone for the mining tool");
  }
}

void Bot::update() {
  // A new suit brings its own figure and animator: the old one is hidden and on its way out.
  if (_Ani && _Ani->object().active_in_hierarchy()) return;
  // Checked first because take_ani logs a complaint when it finds no animator, which would repeat
  // every frame.
  if (!object().find_in_children<eng::Animator>()) return;
  take_ani(false);
  if (!_Ani || state_.empty()) return;
  for (int layer : {0, 1}) _Ani->cross_fade(state_, 0.1f, layer);
}

void Bot::fade_to(const char* state) {
  state_ = state;
  for (int layer : {0, 1})
    if (_Ani) _Ani->cross_fade(state, 0.1f, layer);
}

eng::Routine Bot::run_begin() {
  co_await eng::next_frame();
  start_routine(run_run_loop());
}

eng::Routine Bot::run_run_loop() {
  for (;;) {
    fade_to("Idle");
    while (joystick_idle()) co_await eng::next_frame();
    fade_to("Run");
    while (!joystick_idle()) co_await eng::next_frame();
  }
}

}  // namespace game
