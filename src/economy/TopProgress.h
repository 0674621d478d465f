#pragma once
// TopProgress: the room's progress as a bar standing in the world. One frame after creation it
// moves under the construction area (which travels to the current room) and turns to face
// along it; every late frame its fill (child 1, local x scale 0..1) eases towards the screen
// progress bar.
#include "platform/core/World.h"

namespace game {

class TopProgress : public eng::Behaviour {
 public:
  static inline eng::Ref<TopProgress> _;

  void awake() override;
  void late_update() override;

  // Shows `p` at once; the next late frame eases on from there.
  void SetProgress(float p);

 private:
  eng::Routine run_attach();
  eng::GameObject* fill();
  bool told_ = false;
};

}  // namespace game
