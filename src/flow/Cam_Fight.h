#pragma once
// Cam_Fight: keeps a fight on screen. In the room being played, every armed character of the
// other team within reach of the hero (its weapon's or his) is framed with him: the camera
// slides towards them and draws back until all stand inside the picture with a margin, and
// eases back once the fight is over. The offset is added to what the others set (the hero's
// run routine moves the parent; the debug keys move the camera itself), never written over it,
// and it is left alone while the camera sits anywhere but under its own parent (the crane's
// cabin).
#include "platform/core/World.h"

namespace game {

class Cam_Fight : public eng::Behaviour {
 public:
  float _margin = 0.12f;  // share of the screen's height kept clear at the top and bottom
  float _ease = 3;        // how fast the camera follows the framing, per second
  float _max_back = 12;   // metres the camera may draw back
  float _max_slide = 5;   // metres it may slide towards the fight

  void start() override;
  void late_update() override;
  glm::vec3 applied() const { return applied_; }

 private:
  glm::vec3 framing() const;  // the world offset the fight needs now
  eng::Ref<eng::GameObject> home_;
  glm::vec3 applied_{0};
};

}  // namespace game
