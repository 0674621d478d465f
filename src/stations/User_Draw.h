#pragma once
// User_Draw: a character touching the painting station starts the painting and stays busy
// until it is over.
#include "production/User.h"
#include "stations/Draw.h"

namespace game {

class User_Draw : public Station_User<User_Draw, Draw, kUse_Draw, &Draw::ie_Draw> {
 public:
  eng::Ref<Draw> _Draw;
  static constexpr auto kStation = &User_Draw::_Draw;
};

}  // namespace game
