#pragma once
// Obst: an invisible, immovable obstacle on its own layer (kLayer_Obst). Team-1 characters and
// every layer not excluded bump into its colliders; team-0 characters and the projectiles of
// both teams pass through.
#include "game/Layers.h"
#include "platform/core/World.h"

namespace game {

inline constexpr int kObst_Layer = kLayer_Obst;

class Obst : public eng::Behaviour {
 public:
  void awake() override;
};

}  // namespace game
