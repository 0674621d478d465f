#include "economy/FlyBg.h"

#include "characters/Support.h"
#include "platform/render/Renderers.h"

namespace game {

void FlyBg::start() {
  if (!meshR) {
    complain(*this, "FlyBg", "meshR is not set: nothing scrolls");
    return;
  }
  // The material is the renderer's own: clones share their template's otherwise, and every
  // copy would scroll at the sum of their speeds.
  if (!meshR->materials.empty() && meshR->materials[0]) meshR->materials[0] = meshR->materials[0]->copy();
}

void FlyBg::update() {
  offset += world().time.dt * speed;
  if (meshR) meshR->material()->texture_offset = {offset, 0};
}

}  // namespace game
