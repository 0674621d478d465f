#include "flow/AnalyticsManager.h"

#include "platform/services/Analytics.h"

namespace game {

void AnalyticsManager::update() {
  time += world().time.dt;
  if (time < 60) return;
  // One report per frame at most: a longer frame leaves the rest for the frames after it.
  time -= 60;
  gameTime += 1;
  if (world().analytics)
    world().analytics->track("Playtime_reached:" + std::to_string(gameTime), 0, world().time.frame, world().time.time);
}

}  // namespace game
