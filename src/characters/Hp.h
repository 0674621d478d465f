#pragma once
// Hp: the health bar above a character. Template layout: child 0 is the pivot; the pivot's
// child 0 is the background bar and its child 1 the fill line.
#include "platform/core/World.h"

namespace game {

class Hp : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> _trn_Pivot;
  eng::Ref<eng::GameObject> _trn_Line;

  void late_update() override;

  Hp* fn_(float _max_hp);
};

}  // namespace game
