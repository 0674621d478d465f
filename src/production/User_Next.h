#pragma once
// User_Next: the hero walks through a room's exit gate and the room is finished.
#include "production/User.h"

namespace game {

class Next;

class User_Next : public User {
 public:
  eng::Ref<Next> _Next;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Next> _station);

 protected:
  eng::RoutineRef fn_Transfer() override;
  void fn_Transfer_After() override;
};

}  // namespace game
