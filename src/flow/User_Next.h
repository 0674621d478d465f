#pragma once
// User_Next: the hero walks through a room's exit gate and the room is finished.
#include "flow/Next.h"
#include "production/User.h"

namespace game {

class User_Next : public Station_User<User_Next, Next, kUse_Next, &Next::ie_Active> {
 public:
  eng::Ref<Next> _Next;
  static constexpr auto kStation = &User_Next::_Next;

 protected:
  void after_hand_over() override;
};

}  // namespace game
