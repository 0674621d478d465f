#pragma once
// User_Fuel: a character touching the fuel vehicle takes its nozzle and stays busy until the
// fuelling is over.
#include "production/User.h"
#include "stations/Fuel.h"

namespace game {

class User_Fuel : public Station_User<User_Fuel, Fuel, kUse_Fuel, &Fuel::ie_Fuel> {
 public:
  eng::Ref<Fuel> _Fuel;
  static constexpr auto kStation = &User_Fuel::_Fuel;

 protected:
  void after_hand_over() override;
};

}  // namespace game
