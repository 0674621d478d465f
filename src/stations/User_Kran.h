#pragma once
// User_Kran: a character who stands at the crane's foot for a moment starts the crane
// mini-game and stays busy until it is over.
#include "production/User.h"
#include "stations/Kran.h"

namespace game {

class User_Kran : public Station_User<User_Kran, Kran, kUse_Kran, &Kran::ie_Cran> {
 public:
  eng::Ref<Kran> _Cran;
  static constexpr auto kStation = &User_Kran::_Cran;
};

}  // namespace game
