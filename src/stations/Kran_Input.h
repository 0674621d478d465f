#pragma once
// Kran_Input: the button on the crane's control desk. A press on its collider asks the crane
// to lower the hook (the crane consumes the press when it next waits for one); its cap sinks
// and springs back. At creation it hands the crane the stick and its own renderer and hides the
// desk, which the cabin fly-in shows.
#include "platform/core/World.h"

namespace game {

class Kran;

class Kran_Input : public eng::Behaviour {
 public:
  static constexpr float kCap_Up = 0.44f;
  static constexpr float kCap_Down = 0.22f;

  eng::Ref<Kran> _Kran;

  void awake() override;
  void update() override;
  void on_pointer_down() override;

 private:
  // Whether this frame's press landed on the button's collider first.
  bool pressed_here() const;
};

}  // namespace game
