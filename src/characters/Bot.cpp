#include "characters/Bot.h"

#include "characters/JOY.h"
#include "characters/Support.h"
#include "platform/anim/Animator.h"

namespace game {

namespace {

bool joystick_idle() {
  if (!JOY::_) return true;
  glm::vec3 v = JOY::_->_v_Joy_3d;
  return glm::dot(v, v) < 1e-10f;
}

}  // namespace

void Bot::awake() {
  _ = this;
  _Ani = object().find_in_children<eng::Animator>(true);
  if (!_Ani) {
    complain(*this, "Bot", "has no Animator in its hierarchy");
  } else if (eng::GameObject* hand = _Ani->bone(eng::Bone::RightHand)) {
    if (eng::GameObject* tool = hand->child(0)) tool->set_active(false);
  } else {
    complain(*this, "Bot", "its Animator finds no RightHand bone for the mining tool");
  }
  start_routine(ie_Begin());
}

eng::Routine Bot::ie_Begin() {
  co_await eng::next_frame();
  start_routine(ie_Run_Loop());
}

eng::Routine Bot::ie_Run_Loop() {
  for (;;) {
    for (int layer : {0, 1})
      if (_Ani) _Ani->cross_fade("Idle", 0.1f, layer);
    while (joystick_idle()) co_await eng::next_frame();
    for (int layer : {0, 1})
      if (_Ani) _Ani->cross_fade("Run", 0.1f, layer);
    while (!joystick_idle()) co_await eng::next_frame();
  }
}

}  // namespace game
