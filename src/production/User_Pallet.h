#pragma once
// User_Pallet: a character standing at a pallet unloads its trash onto it, top of the stack
// first; other items keep their places.
#include "production/User.h"

namespace game {

class Pallet;

class User_Pallet : public User {
 public:
  eng::Ref<Pallet> _Pallet;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Pallet> _station);

 protected:
  bool fn_Condition() override;
  bool fn_Wanted(Stack& _item) override;
  eng::RoutineRef fn_Intake(eng::Ref<Stack> _item) override;
  bool fn_Prune_Missing() const override { return true; }
};

}  // namespace game
