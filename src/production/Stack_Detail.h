#pragma once
// Stack_Detail: a piece of a room's building. Knows the factory whose queue holds it and the
// place in its detail group it returns to when built in.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "production/Stack.h"

namespace game {

class Fact;
class Unit;

class Stack_Detail : public Stack {
 public:
  eng::Ref<Fact> _Fact;
  glm::vec3 _v_Start{0};
  glm::quat _q_Start{1, 0, 0, 0};
  bool _b_crush = false;

  // Scene files and the dump hold _q_Start as Euler angles in degrees.
  glm::vec3 q_Start_euler() const;
  void set_q_Start_euler(glm::vec3 _v);

  // Takes a piece of a detail group out of the building: it becomes a hidden detail that
  // remembers its place (local position and rotation in the group) to return to.
  static Stack_Detail* take_out(eng::GameObject& _piece);

  void awake() override;
  void on_collision_stay(const eng::Collision&) override;

  // Reserves the character's next slot at once, then flies onto it (about 0.2 s). Ends at once
  // for a full character.
  eng::Routine ie_Magnit(eng::Ref<Unit> _Unit);
};

}  // namespace game
