#pragma once
// User_Trash: the trash magnet. Every frame it starts the magnet flight of each lying trash item
// within `_magnit_radius` of the character (0 switches it off). Not a station use: the use
// counter is left alone.
#include <vector>

#include "production/User.h"

namespace game {

class User_Trash : public User {
 public:
  float _magnit_radius = 0;
  std::vector<eng::Ref<eng::Collider>> _col_S;

  void awake() override;

 private:
  eng::Routine ie_Magnit();
};

}  // namespace game
