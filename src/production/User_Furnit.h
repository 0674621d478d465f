#pragma once
// User_Furnit: a character holding still within 1 of a piece of furniture until the ring is
// full (the scene's _time_use) takes the piece on its back, outside its carried-stack list.
#include "production/Stack_Furnit.h"
#include "production/User.h"

namespace game {

class User_Furnit : public Station_User<User_Furnit, Stack_Furnit, kUse_Furnit> {
 public:
  eng::Ref<Stack_Furnit> _Stack_Furnit;
  static constexpr auto kStation = &User_Furnit::_Stack_Furnit;
};

}  // namespace game
