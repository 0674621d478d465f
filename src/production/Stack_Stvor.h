#pragma once
// Stack_Stvor: an item that ray casts must pass through, so the whole tree sits on layer 2.
#include "production/Stack.h"

namespace game {

class Stack_Stvor : public Stack {
 public:
  static constexpr int kLayer = 2;

  void awake() override;
};

}  // namespace game
