#pragma once
// DestroyDelay: removes its object `delay` seconds of game time after its first frame, through
// the named operation "Init" called later.
#include "platform/core/World.h"

namespace game {

class DestroyDelay : public eng::Behaviour {
 public:
  float delay = 1;  // seconds

  void start() override;
  void Init();
};

}  // namespace game
