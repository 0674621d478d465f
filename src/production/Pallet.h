#pragma once
// Pallet: a trash store beside its factory (the nearest Fact among its parents). Characters and
// drones unload trash onto it; it feeds the stored items to the factory by itself, the most
// recent first, each one over the pallet belt (renderer at child path 0/0/9 of the factory),
// paying for one detail as it vanishes at the belt end.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Fact;
class Stack;
class Unit;

class Pallet : public eng::Behaviour {
 public:
  eng::Ref<Fact> _Fact;
  eng::Ref<eng::SphereCollider> _Col;
  std::vector<eng::Ref<eng::GameObject>> _trn_S;
  int _corr_Trash_In = 0;
  int _xx = 3;
  int _zz = 2;

  void awake() override;

  // Puts one trash item onto the store; `_Unit` is its carrier, or empty for a drone's drop.
  // Start it on the pallet so that it ends with the pallet.
  virtual eng::Routine ie_In(eng::Ref<Unit> _Unit, eng::Ref<Stack> _stack_Unit);

  glm::vec3 fn_Position(int _count) const;

 private:
  eng::Routine ie_Out();
  bool belt_told_ = false;
};

}  // namespace game
