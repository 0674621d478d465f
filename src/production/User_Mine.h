#pragma once
// User_Mine: a character standing at a mine with room on its back holds the use for 1 s; the
// mine then releases its next item.
#include "production/User.h"

namespace game {

class Mine;

class User_Mine : public User {
 public:
  eng::Ref<Mine> _Mine;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Mine> _station);

 protected:
  bool fn_Condition() override;
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
