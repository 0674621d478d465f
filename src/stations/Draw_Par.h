#pragma once
// Draw_Par: one paint ball of the painting's stream. It flies up and forward from the tank;
// striking the model (the object named "MODEL_DRAW") it casts a ray along its last motion and
// hands the struck point's second texture coordinates to the painting, then goes. Anything
// else it meets leaves it flying; it dies below 0.9 m of height or 2 s after it was made.
#include <vector>

#include "game/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace game {

class Draw_Par : public eng::Behaviour {
 public:
  static constexpr int kLayer = kLayer_Paint;
  static constexpr float kFloor = 0.9f;  // below this height a ball is gone
  static constexpr float kRay_Back = 3;  // the ray starts this many frames of motion behind
  static constexpr float kRay_Length = 5;

  eng::Ref<eng::Rigidbody> _Rig;
  eng::Ref<eng::SphereCollider> _Col;
  // Positions two frames ago, last frame and now (entries 0, 1, 2).
  std::vector<glm::vec3> _v_Lost = std::vector<glm::vec3>(5);
  eng::RayHit _hit;

  void awake() override;
  void update() override;
  void on_collision_enter(const eng::Collision& c) override;
};

}  // namespace game
