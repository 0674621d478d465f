#pragma once
// User_Fact: a character standing at a factory unloads its trash into it, top of the stack
// first, while the factory still has details queued.
#include "production/Fact.h"
#include "production/Stack_Trash.h"
#include "production/User.h"

namespace game {

class User_Fact : public Station_User<User_Fact, Fact, kUse_Fact, &Fact::ie_Trash_In, Stack_Trash> {
 public:
  eng::Ref<Fact> _Fact;
  static constexpr auto kStation = &User_Fact::_Fact;

 protected:
  bool condition_holds() override;
  bool wants_item(Stack& _item) override;
};

}  // namespace game
