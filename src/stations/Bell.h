#pragma once
// Bell: the station that closes a bell room. The hero holds still at it for half a second; it
// rings once and the room ends through its exit gate (child 0 of the room, the bell's parent).
#include "platform/core/World.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Bell : public eng::Behaviour {
 public:
  static constexpr float kRadius = 1;

  eng::Ref<eng::GameObject> _Next;
  eng::Ref<eng::SphereCollider> _Col;
  int _corr_Ring = 0;

  void awake() override;
  // Ends at once while another runs; the bell rings once.
  eng::Routine ie_Ring();
};

}  // namespace game
