/*
 * Schedules both steps in start, so the 5 s count from there and not from the stop.
 */
#include "effects/DestroyFx.h"

#include "platform/render/Particles.h"

namespace game {

void DestroyFx::start() {
  invoke("StopParticles", 3);
  invoke("DestroyParticles", 5);
}

void DestroyFx::StopParticles() {
  for (auto& p : ps)
    if (p) p->stop();
}

void DestroyFx::DestroyParticles() { world().destroy(&object()); }

}  // namespace game
