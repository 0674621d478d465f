#pragma once
// User_Point: a character standing on a purchase point with room on its back holds the use for
// 1.5 s with the ring showing; the point then runs its own ie_A and the character is free at
// once, so staying on the point repeats the use.
#include "production/User.h"

namespace game {

class Point;

class User_Point : public User {
 public:
  eng::Routine ie_Use(eng::Ref<Point> _station);

  void update() override;

 protected:
  void fn_Use_Start() override;
  bool fn_Condition() override;
  eng::RoutineRef fn_Transfer() override;

 private:
  eng::Ref<Point> _Point;
};

}  // namespace game
