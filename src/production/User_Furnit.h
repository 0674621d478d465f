#pragma once
// User_Furnit: a character holding still within 1 of a piece of furniture until the ring is
// full (the scene's _time_use) takes the piece on its back, outside its carried-stack list.
#include "production/User.h"

namespace game {

class Stack_Furnit;

class User_Furnit : public User {
 public:
  eng::Ref<Stack_Furnit> _Stack_Furnit;

  void update() override;

  eng::Routine ie_Use(eng::Ref<Stack_Furnit> _station);

 protected:
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
