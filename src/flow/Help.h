#pragma once
// Help: the room hint. An arrow at the hero's feet leads him from waypoint to waypoint
// (children 2 and up), showing each waypoint's name as a banner ("_" shows none).
#include "platform/core/World.h"

namespace game {

class Help : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> _trn_Arraw;
  eng::Ref<eng::GameObject> _trn_Trg;
  glm::vec3 _v_Delta{0};
  // Once the last waypoint is reached, keep pointing at it until the room ends instead of
  // closing: the last waypoint is where the room is finished (its model, crane or gate).
  bool _b_Stay = false;

  void awake() override;
  void on_enable() override;
  void late_update() override;
  void fn_Close();

 private:
  eng::Routine run_hint();
};

}  // namespace game
