#pragma once
// ALL: lives in the start scene for the whole run. Loads the level scene of the stored level
// number, reloads it when an end screen is dismissed, and is the one sink of design events.
#include <string>

#include "platform/core/World.h"

namespace game {

class ALL : public eng::Behaviour {
 public:
  static inline eng::Ref<ALL> _;

  int _n_level = 0;
  std::string _game_mode;  // "" while playing; "Vic" or "Los" once an end screen is dismissed
  int _anal_shop = 0;
  int _anal_thief = 0;
  int _anal_aid = 0;
  int _anal_gun = 0;
  int _anal_mask = 0;
  int _anal_skin = 0;
  // The store was erased in this run: what the run still holds must not be written back.
  bool progress_reset = false;

  void awake() override;
  void fn_Analitic(const std::string& _str, int _i);

 private:
  eng::Routine ie_Game();
  int loaded_index_ = -1;
};

}  // namespace game
