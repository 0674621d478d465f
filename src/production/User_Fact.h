#pragma once
// User_Fact: a character standing at a factory unloads its trash into it, top of the stack
// first, while the factory still has details queued.
#include "production/User.h"

namespace game {

class Fact;

class User_Fact : public User {
 public:
  eng::Ref<Fact> _Fact;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Fact> _station);

 protected:
  bool fn_Condition() override;
  bool fn_Wanted(Stack& _item) override;
  eng::RoutineRef fn_Intake(eng::Ref<Stack> _item) override;
};

}  // namespace game
