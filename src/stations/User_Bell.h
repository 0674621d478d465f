#pragma once
// User_Bell: a character holding still at a bell for half a second rings it.
#include "production/User.h"
#include "stations/Bell.h"

namespace game {

class User_Bell : public Station_User<User_Bell, Bell, kUse_Bell, &Bell::ie_Ring> {
 public:
  eng::Ref<Bell> _Bell;
  static constexpr auto kStation = &User_Bell::_Bell;
};

}  // namespace game
