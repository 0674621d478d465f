#pragma once
// What a behaviour hears about a solid contact (on_collision_enter and on_collision_stay).
// `collider` and `body` are the other side; the normal points from the other side towards the
// object that hears the call.
#include <glm/glm.hpp>

namespace eng {

class Collider;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* body = nullptr;     // its body; null for a static collider
  glm::vec3 point{0.0f};         // the deepest contact, world space
  glm::vec3 normal{0.0f};
  float depth = 0;  // penetration, metres (positive when the shapes overlap)
  // The other side's velocity minus this side's, as the step began (its length is the impact speed).
  glm::vec3 relative_velocity{0.0f};
};

}  // namespace eng
