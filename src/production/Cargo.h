#pragma once
// Cargo: a cargo bay. Once the hero comes within 4 of the point 10 units in front of it (towards
// world +z), it brings in a car `_kol_hodok` times: each car, cloned from the bay's inactive
// child 0, swings in by a 2 s half-turn of the bay, waits until its load (the children of its
// own child 0) has been taken, swings out by another half-turn and is destroyed.
#include "platform/core/World.h"

namespace game {

class Cargo : public eng::Behaviour {
 public:
  int _kol_hodok = 3;
  eng::Ref<eng::GameObject> car;  // the car of the current trip; empty between trips

  void start() override;

 private:
  eng::Routine run_cargo();
  eng::Routine run_turn();
  bool told_load_ = false;
  bool told_hub_ = false;
};

}  // namespace game
