#pragma once
// DestroyFx: a one-off effect that stops emitting 3 s after its first frame and is removed at
// 5 s, so its last particles can fade first. The two steps are named operations called later
// ("StopParticles", "DestroyParticles").
#include <vector>

#include "platform/core/World.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class DestroyFx : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::ParticleSystem>> ps;

  void start() override;
  void StopParticles();
  void DestroyParticles();
};

}  // namespace game
