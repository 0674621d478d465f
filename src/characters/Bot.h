#pragma once
// Bot: the figure that holds the station tools. Plays its run animation while the joystick is
// pushed and its idle one otherwise; it never moves by itself. When the figure's suit is
// replaced it takes the new figure's animator and hides that figure's tool.
#include <string>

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
  void update() override;

 private:
  void take_ani(bool include_inactive);
  void fade_to(const char* state);
  std::string state_;  // what the run loop last asked for
  eng::Routine run_begin();
  eng::Routine run_run_loop();
};

}  // namespace game
