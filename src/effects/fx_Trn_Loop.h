#pragma once
// fx_Trn_Loop: tweens its object's local position, Euler angles and/or scale by an offset times
// a curve of time, after an optional wait; once (then optionally destroying the object) or for
// as long as it is enabled. Each enabling restarts it from wherever the object then stands.
#include "platform/anim/Curve.h"
#include "platform/core/World.h"

namespace game {

class fx_Trn_Loop : public eng::Behaviour {
 public:
  eng::Curve _cur;  // time to factor; how it repeats past 1 is its own wrap setting
  bool _b_loop = true;
  float _wait = 0;           // seconds of game time before the tween starts
  bool _b_wait_rnd = false;  // draw _wait from 0..1 at creation
  float _speed = 1;          // units of curve time per second
  glm::vec3 _v_pos_e{0};
  glm::vec3 _v_ang_e{0};  // degrees
  glm::vec3 _v_scl_e{0};
  bool _b_pos = false, _b_ang = false, _b_scl = false;
  bool _b_Pause = false;    // run on real time, so it goes on while the game is paused
  bool _b_Destroy = false;  // a one-shot tween destroys its object at its end

  void awake() override;
  void on_enable() override;

 private:
  friend void register_effects(eng::Registry& reg);
  eng::Routine run_trn();
  glm::vec3 _v_pos_o{0};
  glm::vec3 _v_ang_o{0};
  glm::vec3 _v_scl_o{1};
};

}  // namespace game
