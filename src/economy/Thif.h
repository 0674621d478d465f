#pragma once
// Thif: the driver of a thief, the allied character bought at a thief point. Its own weapon
// fights; the thief walks to a spot near the hero, drawn afresh every second, and stands still
// to fire while it has a target and is within 2 of the hero.
#include "characters/Ctrl.h"

namespace game {

class Unit;

class Thif : public Ctrl {
 public:
  static constexpr float kNear_Hero = 2;    // metres: close enough to stand and fire
  static constexpr float kSpot_Spread = 2;  // metres: the spot lies this far around the hero
  static constexpr float kSpot_Period = 1;  // seconds between two spots

  eng::Ref<Unit> _Unit;

  // Starts the run routine; called by the thief point right after it clones the thief.
  Thif* fn_();

  eng::Routine ie_Run();
};

}  // namespace game
