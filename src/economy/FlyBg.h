#pragma once
// FlyBg: scrolls its renderer's texture sideways at `speed`; the texture's wrapping makes it loop.
#include "platform/core/World.h"

namespace eng {
class MeshRenderer;
}

namespace game {

class FlyBg : public eng::Behaviour {
 public:
  float speed = 0;  // texture widths per second
  eng::Ref<eng::MeshRenderer> meshR;

  void start() override;
  void update() override;

 private:
  float offset = 0;
};

}  // namespace game
