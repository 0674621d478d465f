#pragma once
// AnalyticsManager: reports play time once per minute of scaled game time.
#include "platform/core/World.h"

namespace game {

class AnalyticsManager : public eng::Behaviour {
 public:
  float time = 0;    // seconds of game time since the last report
  int gameTime = 0;  // reports sent so far, in whole minutes

  void update() override;
};

}  // namespace game
