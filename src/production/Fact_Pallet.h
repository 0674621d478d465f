#pragma once
// Fact_Pallet: a factory fed through its pallet. It makes no sphere of its own (the scene may
// give one in `_Col`), and its conveyor belt sits at child path 0/0/8.
#include "production/Fact.h"

namespace game {

class Fact_Pallet : public Fact {
 public:
  Fact_Pallet() { belt_path_ = "#0/#0/#8"; }
  void awake() override {}
};

}  // namespace game
