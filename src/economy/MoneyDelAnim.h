#pragma once
// MoneyDelAnim: StopAnimator switches off the animator on its own object; bound by scene data
// (an animation event at the end of a money animation).
#include "platform/core/World.h"

namespace game {

class MoneyDelAnim : public eng::Behaviour {
 public:
  void StopAnimator();
};

}  // namespace game
