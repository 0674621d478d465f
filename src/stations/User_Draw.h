#pragma once
// User_Draw: a character touching the painting station starts the painting and stays busy
// until it is over.
#include "production/User.h"

namespace game {

class Draw;

class User_Draw : public User {
 public:
  eng::Ref<Draw> _Draw;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Draw> _station);

 protected:
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
