#include "flow/ALL.h"

#include "platform/services/Analytics.h"
#include "platform/store/Prefs.h"

namespace game {

void ALL::awake() {
  _ = this;
  start_routine(ie_Game());
}

void ALL::fn_Analitic(const std::string& _str, int _i) {
  world().log.note("Analitic - " + _str);
  if (world().analytics) world().analytics->track(_str + std::to_string(_i), 0, world().time.frame, world().time.time);
}

eng::Routine ALL::ie_Game() {
  for (int i = 0; i < 3; ++i) co_await eng::next_frame();
  _n_level = world().prefs ? world().prefs->get_int("_n_level", 0) : 0;
  for (;;) {
    fn_Analitic("L" + std::to_string(_n_level) + "_start:", _n_level);
    // Only 0 and 1 are levels; anything else stored (a newer game's level, a damaged store)
    // plays level 0 rather than a scene of the build list that is not a level.
    if (_n_level > 1 || _n_level < 0) _n_level = 0;
    loaded_index_ = _n_level + 2;
    world().request_load(loaded_index_);
    while (_game_mode.empty()) co_await eng::next_frame();
    // The unload and the next load are carried out together at the frame's scene point.
    world().request_unload(loaded_index_);
    _game_mode.clear();
  }
}

}  // namespace game
