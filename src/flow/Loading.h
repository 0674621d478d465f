#pragma once
// Loading: the picture shown while no level camera is live (the first frames of a run, the
// frames of a level reload): a camera of its own in the game's sky colour and a title screen
// on a canvas, both children of this object. They step aside whenever another camera is live.
#include "platform/core/World.h"

namespace game {

class Loading : public eng::Behaviour {
 public:
  void late_update() override;
};

}  // namespace game
