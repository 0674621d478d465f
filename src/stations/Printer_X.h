#pragma once
// Printer_X: a money printer. Once a character has switched it on (User_Printer_X) it prints
// for the rest of the level: it fills its ring for `_timer` seconds, prints a batch of `_cout`
// sheets that jump onto the pile in front of it, and repeats while the pile holds fewer than
// `_max_count`. While the hero stands in front of it, the top sheet turns into a dollar about
// every 0.1 s, which his magnet then pulls in.
//
// Layout: child 1 of child 0 is the renderer that gets the outline; a collider on the printer's
// own object lets characters find it.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Outline;
}

namespace game {

class Dollar;
class Use;

class Printer_X : public eng::Behaviour {
 public:
  float _timer = 5;  // seconds of ring fill before each batch
  int _max_count = 10;
  int _cout = 5;
  eng::Ref<Dollar> _pref_Dollar;
  eng::Ref<eng::GameObject> _pref_Many;
  eng::Ref<eng::Outline> _Outline;
  // The pile's grid; fixed, not scene data.
  int _xx = 3;
  int _zz = 5;
  std::vector<eng::Ref<eng::GameObject>> _many_Start_S;
  std::vector<eng::Ref<eng::GameObject>> _many_Finish_S;  // bottom first; the last is the top
  eng::Ref<Use> _Use;
  int _corr_Go = 0;

  void start() override;

  // Switches the printer on; runs for the rest of its life. Start it on the printer.
  eng::Routine ie_Go();

  // Printer-local offset of pile slot `_count` (before the printer's rotation).
  glm::vec3 fn_Position(int _count) const;
  // One stacking step: the first printed sheet goes onto the pile.
  void fn_Stack();

 private:
  eng::Routine ie_Stek();
  eng::Routine ie_Take();
  eng::Routine ie_Print();
  int pile_count();
  void set_outline_erase(bool _b);
  bool timer_told_ = false;
  bool dollar_told_ = false;
  bool many_told_ = false;
};

}  // namespace game
