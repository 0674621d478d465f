/*
 * Checks sizes and teams before storing them, so a refused value throws FieldError and leaves the
 * component as it was.
 */
#include "platform/nav/NavShapes.h"

#include <string>

#include "platform/scene/Registry.h"

namespace eng {

namespace {
void check_size(glm::vec3 s, bool flat_ok) {
  // Written as what must hold, not what must not, so a NaN on any axis fails the comparisons and
  // is refused too.
  bool ok = s.x > 0 && s.z > 0 && (flat_ok ? s.y >= 0 : s.y > 0);
  if (!ok)
    throw FieldError(std::string("size must be above 0 on x and z") + (flat_ok ? " and at least 0 on y" : " and y") +
                     ", got [" + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " + std::to_string(s.z) + "]");
}
}  // namespace

void NavSurface::set_size(glm::vec3 s) {
  check_size(s, true);
  size_ = s;
}

void NavObstacle::set_size(glm::vec3 s) {
  check_size(s, false);
  size_ = s;
}

void NavObstacle::set_team(int t) {
  if (t < -1 || t >= kMaxTeams)
    throw FieldError("team must be -1 (closed to all) or 0.." + std::to_string(kMaxTeams - 1) + ", got " +
                     std::to_string(t));
  team_ = t;
}

}  // namespace eng
