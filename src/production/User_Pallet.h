#pragma once
// User_Pallet: a character standing at a pallet unloads its trash onto it, top of the stack
// first; other items keep their places.
#include "production/Pallet.h"
#include "production/Stack_Trash.h"
#include "production/User.h"

namespace game {

class User_Pallet : public Station_User<User_Pallet, Pallet, kUse_Pallet, &Pallet::ie_In, Stack_Trash> {
 public:
  eng::Ref<Pallet> _Pallet;
  static constexpr auto kStation = &User_Pallet::_Pallet;
};

}  // namespace game
