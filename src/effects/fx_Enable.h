#pragma once
// fx_Enable: pops its object in each time it is enabled, scaling it from nothing to its own
// scale along the hub curve _cur_On over half a second of real time (so it also pops while the
// game is paused).
#include "platform/core/World.h"

namespace game {

class fx_Enable : public eng::Behaviour {
 public:
  void awake() override;
  void on_enable() override;

 private:
  friend void register_effects(eng::Registry& reg);
  eng::Routine run_enable();
  glm::vec3 _v_Scale{1};
  bool told_ = false;
};

}  // namespace game
