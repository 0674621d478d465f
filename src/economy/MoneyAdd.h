#pragma once
// MoneyAdd: sits on effect templates; at its first frame it launches the coin counter's
// money-fly effect from where it stands.
#include "platform/core/World.h"

namespace game {

class MoneyAdd : public eng::Behaviour {
 public:
  void start() override;

 private:
  bool told_ = false;
};

}  // namespace game
