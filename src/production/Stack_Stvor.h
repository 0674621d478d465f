#pragma once
// Stack_Stvor: an item that ray casts must pass through, so the whole tree sits on the engine's
// ignore-raycast layer.
#include "game/Layers.h"
#include "production/Stack.h"

namespace game {

class Stack_Stvor : public Stack {
 public:
  static constexpr int kLayer = kLayer_Stvor;

  void awake() override;
};

}  // namespace game
