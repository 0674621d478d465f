#pragma once
// Mine: a station that gives one item per completed use (User_Mine) and squashes on each;
// it vanishes with its last item.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Mine : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> _item_S;
  eng::Ref<eng::SphereCollider> _col;

  void awake() override;
  void update() override;

  // Runs without waiting; start it on the mine so it goes with it.
  eng::Routine ie_A();
};

}  // namespace game
