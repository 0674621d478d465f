#pragma once
// User_Jewl: a character with room on its back holding still within 1 of a jewel takes it on
// its back, outside its carried-stack list, with the pick-up sound. A jewel whose _id is 0 or
// less comes at once (no ring); others take a second. The debug key K makes every jewel
// instant.
#include "production/Stack_Jewl.h"
#include "production/User.h"

namespace game {

class User_Jewl : public Station_User<User_Jewl, Stack_Jewl, kUse_Jewl> {
 public:
  eng::Ref<Stack_Jewl> _Stack_Jewl;
  static constexpr auto kStation = &User_Jewl::_Stack_Jewl;

 protected:
  void use_start() override;
  eng::RoutineRef hand_over() override;
};

}  // namespace game
