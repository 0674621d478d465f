#pragma once
// Bot: the figure that holds the station tools. Plays its run animation while the joystick is
// pushed and its idle one otherwise; it never moves by itself.
#include "platform/core/World.h"

namespace eng {
class Animator;
}

namespace game {

class Bot : public eng::Behaviour {
 public:
  static inline eng::Ref<Bot> _;

  eng::Ref<eng::Animator> _Ani;

  void awake() override;

 private:
  eng::Routine ie_Begin();
  eng::Routine ie_Run_Loop();
};

}  // namespace game
