#pragma once
// Next: a room's exit gate. Its small sphere is the station a User_Next walks into; the gate
// finishes the room once.
#include "platform/core/World.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Next : public eng::Behaviour {
 public:
  static constexpr float kRadius = 0.2f;
  // Child 3 of the gate goes dark when the gate is walked through.
  static constexpr std::size_t kChild_Active = 3;

  eng::Ref<eng::SphereCollider> _Col;
  int _corr_Active = 0;

  void awake() override;

  eng::Routine ie_Active();
};

}  // namespace game
