#pragma once
// Mine_X: a rock with three shapes (children 0, 1, 2). Each completed hit throws one trash item
// onto the hero, scatters the stage's debris and shows the next shape; the third destroys it.
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/World.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Stack_Trash;

class Mine_X : public eng::Behaviour {
 public:
  int _n_size = 0;
  std::vector<eng::Ref<eng::GameObject>> _pref_Partic;
  int count = 3;
  eng::Ref<Stack_Trash> _pref_Stack_Tresh;
  eng::Curve _cur_Fx;
  eng::Ref<eng::SphereCollider> _col_Trig;
  int _corr_Work = 0;

  void awake() override;

  // One hit; ignored while another runs. Start it on the rock so it ends with it.
  eng::Routine ie_Fx();
};

}  // namespace game
