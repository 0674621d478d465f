#pragma once
// StarFly: a star thrown by a reward pile. At its first frame it moves under the coin counter's
// holder (the camera); then every frame it eases towards the counter's place on the screen, at
// the camera's near plane, shrinking as it goes, and on arrival adds 10 to the counter.
#include "platform/core/World.h"

namespace game {

class StarFly : public eng::Behaviour {
 public:
  static constexpr int kWorth = 10;
  static constexpr float kArrive = 0.02f;  // metres from the goal that count as arrived

  void start() override;
  void update() override;

 private:
  eng::Ref<eng::GameObject> target;
  bool told_ = false;
  bool arrived_ = false;
};

}  // namespace game
