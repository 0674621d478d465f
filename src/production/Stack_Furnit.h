#pragma once
// Stack_Furnit: furniture, picked up by a hold-use.
#include "production/Stack.h"

namespace game {

class Stack_Furnit : public Stack {
 public:
  void awake() override;
};

}  // namespace game
