#pragma once
// Point_Shop: a completed use opens the outfit shop on the tab of its kind and reports the
// kind's design event after the shop's own.
#include "economy/Point.h"

namespace game {

class Point_Shop : public Point {
 public:
  int _n_type = 0;  // shop tab: 0 weapons, 1 masks, 2 suits

  eng::Routine ie_A() override;
};

}  // namespace game
