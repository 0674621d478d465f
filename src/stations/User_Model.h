#pragma once
// User_Model: a character standing at a model hands it the details on his back, top first.
#include "production/User.h"

namespace game {

class Model;

class User_Model : public User {
 public:
  eng::Ref<Model> _Model;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Model> _station);

 protected:
  bool fn_Condition() override;
  bool fn_Wanted(Stack& _item) override;
  eng::RoutineRef fn_Intake(eng::Ref<Stack> _item) override;
};

}  // namespace game
