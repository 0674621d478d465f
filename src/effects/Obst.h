#pragma once
// Obst: an invisible, immovable obstacle on layer 29. Team-1 characters and every layer not
// excluded bump into its colliders; team-0 characters (layer 10) and the projectiles of both
// teams (layers 8 and 9) pass through.
#include "platform/core/World.h"

namespace game {

inline constexpr int kObst_Layer = 29;

class Obst : public eng::Behaviour {
 public:
  void awake() override;
};

}  // namespace game
