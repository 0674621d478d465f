#pragma once
// Walkable ground and obstacles of a level, as scene data for the navigation mesh.
//
// A NavSurface is a box (size.y > 0) or an upward plane (size.y == 0) of walkable ground; a
// NavObstacle is a box that agents walk around. Both are placed in their object's local space
// and follow its transform when the mesh is built. An obstacle with team -1 is closed to every
// agent; team t (0 .. kMaxTeams-1) closes it only to agents of that team. Bad values (a negative
// size, a team out of range) are refused when the scene is read with a FieldError.
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace eng {

inline constexpr int kMaxTeams = 8;  // teams 0..7 each get an area type and a query filter

class NavSurface : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size() const { return size_; }
  void set_size(glm::vec3 s);

 private:
  glm::vec3 size_{10, 0, 10};
};

class NavObstacle : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size() const { return size_; }
  void set_size(glm::vec3 s);
  int team() const { return team_; }
  void set_team(int t);

 private:
  glm::vec3 size_{1.0f};
  int team_ = -1;
};

}  // namespace eng
