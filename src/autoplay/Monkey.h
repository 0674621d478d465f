#pragma once
// Random play behind --monkey SEED: presses, drags and releases anywhere on the screen, taps on
// whatever buttons are shown, and the debug keys, in a repeatable order for a given seed.
#include <random>

#include "platform/input/Driver.h"
#include "platform/input/Input.h"

namespace game::autoplay {

class Monkey : public eng::Driver {
 public:
  explicit Monkey(unsigned seed) : rng_(seed) {}
  void feed(const eng::World& world, eng::Input& in) override;

 private:
  float uniform() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
  glm::vec2 anywhere(const eng::Input& in) { return {uniform() * in.screen.x, uniform() * in.screen.y}; }

  std::mt19937 rng_;
  int drag_left_ = 0;  // frames the current drag still lasts
  bool tapping_ = false;
};

}  // namespace game::autoplay
