#pragma once
// Stack: the base of every carriable item. Holds only what a carrier needs until the item
// kinds arrive: the body and colliders made at creation, the collider switch and the drop.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Rigidbody;
class Collider;
class Outline;
}  // namespace eng

namespace game {

class Stack : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> _pref_Item_S;
  eng::Ref<eng::Outline> _Outline;
  eng::Ref<eng::Rigidbody> _Rig;
  std::vector<eng::Ref<eng::Collider>> _col_L;

  // Every kind runs this set-up first, then its own.
  void awake() override;

  void fn_On_Collider_S(bool _b);
  eng::Routine ie_Droop();
  void fn_Destroy();
};

}  // namespace game
