#pragma once
// User_Jewl: a character with room on its back holding still within 1 of a jewel takes it on
// its back, outside its carried-stack list, with the pick-up sound. A jewel whose _id is 0 or
// less comes at once (no ring); others take a second. The debug key K makes every jewel
// instant.
#include "production/User.h"

namespace game {

class Stack_Jewl;

class User_Jewl : public User {
 public:
  eng::Ref<Stack_Jewl> _Stack_Jewl;

  void update() override;

  eng::Routine ie_Use(eng::Ref<Stack_Jewl> _station);

 protected:
  void fn_Use_Start() override;
  bool fn_Condition() override;
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
