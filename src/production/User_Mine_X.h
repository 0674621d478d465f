#pragma once
// User_Mine_X: mines the rock a character stands on, one hit after another while its back
// has room, showing the figure's tool meanwhile. Not a station use: the use counter is left alone.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Collider;
}

namespace game {

class Mine_X;
class Unit;

class User_Mine_X : public eng::Behaviour {
 public:
  static constexpr float kProbe = 0.1f;  // radius of the probe at the character's feet

  std::vector<eng::Ref<eng::Collider>> _col_L;
  eng::Ref<Mine_X> _Mine_X;
  eng::Ref<Unit> _Unit;

  // Each enabling starts one more work loop, as the design has it.
  void on_enable() override;

 private:
  eng::Routine run_work();
  bool told_ = false;
};

}  // namespace game
