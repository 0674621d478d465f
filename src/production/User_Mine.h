#pragma once
// User_Mine: a character standing at a mine with room on its back holds the use for 1 s; the
// mine then releases its next item.
#include "production/Mine.h"
#include "production/User.h"

namespace game {

class User_Mine : public Station_User<User_Mine, Mine, kUse_Mine, &Mine::ie_A> {
 public:
  eng::Ref<Mine> _Mine;
  static constexpr auto kStation = &User_Mine::_Mine;
};

}  // namespace game
