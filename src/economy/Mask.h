#pragma once
// Mask: worn on the head; it sets the wearer's running speed.
#include <vector>

#include "economy/Dress.h"

namespace eng {
class Collider;
}

namespace game {

class Mask : public Dress {
 public:
  float _speed = 5;  // becomes the wearer's speed, metres per second
  eng::Ref<Unit> _Unit;
  std::vector<eng::Ref<eng::Collider>> _col_S;

  Mask* fn_();
  void fn_Info() override;

 protected:
  void swap_onto(Unit& u) override;
};

}  // namespace game
