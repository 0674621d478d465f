#pragma once
// User_Kran: a character who stands at the crane's foot for a moment starts the crane
// mini-game and stays busy until it is over.
#include "production/User.h"

namespace game {

class Kran;

class User_Kran : public User {
 public:
  eng::Ref<Kran> _Cran;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Kran> _station);

 protected:
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
