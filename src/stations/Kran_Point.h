#pragma once
// Kran_Point: the marker the crane puts on the piece to be hooked. It only notes in the log when
// it comes into and goes out of the camera's view.
#include "platform/core/World.h"

namespace game {

class Kran_Point : public eng::Behaviour {
 public:
  void on_became_visible() override;
  void on_became_invisible() override;
};

}  // namespace game
