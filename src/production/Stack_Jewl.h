#pragma once
// Stack_Jewl: a jewel, picked up by a hold-use; a fresh one is scattered by fn_().
#include "production/Stack.h"

namespace game {

class Stack_Jewl : public Stack {
 public:
  int _id = 0;

  void awake() override;

  // Scatters the jewel and returns it.
  Stack_Jewl* fn_();
  // Hides Stack::ie_Droop: a jewel scatters once, without waiting.
  eng::Routine ie_Droop();
};

}  // namespace game
