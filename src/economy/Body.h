#pragma once
// Body: the suit, the character's whole visible figure with its skeleton and animator. Putting
// it on sets the wearer's maximum health and hands the weapon, the mask and the carried items
// over to the new skeleton.
#include <string>
#include <vector>

#include "economy/Dress.h"

namespace eng {
class Collider;
}

namespace game {

class Body : public Dress {
 public:
  float _max_hp = 100;                // becomes the wearer's maximum health
  eng::Ref<eng::GameObject> _Avatar;  // the skeleton root given to the wearer's animator; empty: the suit
  eng::Ref<Unit> _Unit;
  std::vector<eng::Ref<eng::Collider>> _col_S;

  Body* fn_();
  void fn_Info() override;

  // What rides on the wearer's back: the carried stack and the pick-ups that ride on it
  // without a slot in the list.
  static std::vector<eng::GameObject*> riders_of(Unit& u);

 protected:
  void swap_onto(Unit& u) override;
};

}  // namespace game
