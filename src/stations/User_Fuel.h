#pragma once
// User_Fuel: a character touching the fuel vehicle takes its nozzle and stays busy until the
// fuelling is over.
#include "production/User.h"

namespace game {

class Fuel;

class User_Fuel : public User {
 public:
  eng::Ref<Fuel> _Fuel;

  void awake() override;
  void update() override;

  eng::Routine ie_Use(eng::Ref<Fuel> _station);

 protected:
  eng::RoutineRef fn_Transfer() override;
  void fn_Transfer_After() override;
};

}  // namespace game
