#pragma once
// HideObject: debug key H switches off every object carrying it, and any enabled later (in this
// or a later level scene) switches itself off at once, for the rest of the run.
#include "platform/core/World.h"

namespace game {

class HideObject : public eng::Behaviour {
 public:
  static inline bool isHide = false;

  void on_enable() override;
  void update() override;
};

}  // namespace game
