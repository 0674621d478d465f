#pragma once
// Steering the hero as a thumb on the floating joystick does: the pointer is held at kPress and
// dragged a full push (kDrag pixels) along the way to go.
#include <glm/glm.hpp>

namespace test {

inline constexpr glm::vec2 kPress{360, 1000};
inline constexpr float kDrag = 150;

// Where the held pointer goes to send the hero at `hero` towards `target` on the ground; the
// press itself (he stands) once within `stand` of it.
inline glm::vec2 joystick_towards(glm::vec3 hero, glm::vec3 target, float stand) {
  glm::vec3 d = target - hero;
  d.y = 0;
  float len = glm::length(d);
  return len > stand ? kPress + kDrag * glm::vec2(d.x, -d.z) / len : kPress;
}

}  // namespace test
