#pragma once
// Printer: a simple timed generator. fn_Gen clones its item templates in front of it at once;
// ie_Go fills its ring for `_timer` seconds, then throws them out one by one. Nothing in the game
// calls either: scene data binds fn_Gen (a control, an animation event) where it wants one.
#include <vector>

#include "platform/core/World.h"

namespace game {

class Use;

class Printer : public eng::Behaviour {
 public:
  float _timer = 0;  // seconds of ring fill before ie_Go throws
  std::vector<eng::Ref<eng::GameObject>> _pref_Item;
  eng::Ref<Use> _Use;
  eng::RoutineRef _cor;  // the running ie_Go, if any

  void start() override;

  void fn_Gen();
  eng::Routine ie_Go();

 private:
  bool timer_told_ = false;
};

// The ring a printer shows above itself: the hub's ring template, 2.5 up, icon 0, hidden.
// Nothing (one log line naming `kind`) when the hub gives no ring.
eng::Ref<Use> make_station_ring(eng::Behaviour& station, const char* kind);

}  // namespace game
