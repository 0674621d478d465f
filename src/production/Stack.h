#pragma once
// Stack: the base of every carriable item. At creation it gives the item a body and a small
// trigger sphere and lists its colliders; it switches them, throws the item when a character
// drops it, and breaks it up into its pieces.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Rigidbody;
class Collider;
class Outline;
}  // namespace eng

namespace game {

class Unit;

// The magnet flight that trash and details share; the kinds differ in rate, arc and guard.
struct Magnit_Flight {
  float rate;
  float arc;
};
inline constexpr Magnit_Flight kMagnit_Trash{2, 1};
inline constexpr Magnit_Flight kMagnit_Detail{5, 1.5f};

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

 protected:
  // Makes the body kinematic, if there is one.
  void set_kinematic(bool _b);
  // Colours the outline when the item has one.
  void outline_color(int _i);
  // Appends the item to the character's stack at once, flies it onto the slot above and
  // attaches it there. Started on the item; ends at once for a full character. A character
  // gone mid-flight takes the item with it; an item taken off the stack mid-flight (by a
  // station or a drop) is left to whoever took it.
  eng::Routine run_magnit_flight(eng::Ref<Unit> _Unit, Magnit_Flight _f);
};

// True while the character has room for one more item (count below `_stack_max`).
bool stack_room(const Unit& _Unit);

// A station takes `item` from `unit`'s back (the unit may be gone): off the stack list first, so
// a magnet flight still bringing it lets go; then under GAME, kinematic, colliders off.
void take_off_character(Unit* unit, Stack& item);

}  // namespace game
