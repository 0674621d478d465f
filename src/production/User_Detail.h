#pragma once
// User_Detail: the detail magnet. A character within `_magnit_radius` of any detail of a
// factory that has finished details pulls the newest one from that factory's output pile onto
// its back, one flight at a time, while it has room. 0 switches it off. Not a station use: the
// use counter is left alone.
#include <vector>

#include "production/User.h"

namespace game {

class User_Detail : public User {
 public:
  int _magnit_radius = 0;
  std::vector<eng::Ref<eng::Collider>> _col_S;

  void awake() override;

 private:
  eng::Routine ie_Magnit();
};

}  // namespace game
