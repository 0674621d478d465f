#include "flow/register.h"

#include "flow/ALL.h"
#include "flow/AnalyticsManager.h"

namespace game {

void register_flow(eng::Registry& reg) {
  reg.add<ALL>("ALL")
      .field("_n_level", &ALL::_n_level)
      .field("_game_mode", &ALL::_game_mode)
      .field("_anal_shop", &ALL::_anal_shop)
      .field("_anal_thief", &ALL::_anal_thief)
      .field("_anal_aid", &ALL::_anal_aid)
      .field("_anal_gun", &ALL::_anal_gun)
      .field("_anal_mask", &ALL::_anal_mask)
      .field("_anal_skin", &ALL::_anal_skin);
  reg.add<AnalyticsManager>("AnalyticsManager").field("time", &AnalyticsManager::time).field("gameTime", &AnalyticsManager::gameTime);
}

}  // namespace game
