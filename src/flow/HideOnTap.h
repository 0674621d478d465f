#pragma once
// HideOnTap: a full-screen button that hides the screen it belongs to when tapped (the help
// screen's way out; it does not end the level).
#include "platform/core/World.h"

namespace game {

class HideOnTap : public eng::Behaviour {
 public:
  void start() override;
};

}  // namespace game
