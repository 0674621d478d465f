#pragma once
// Celebrate: the reward of a finished room and of a won level. It keeps the sum of the money
// earned in the level (every rise of the account). When the room routine reports a room done it
// sets off confetti over the building just finished and at the gate, with a short jingle; when
// the victory screen shows it throws confetti in front of the camera and counts the level's
// earnings up on the victory screen's label. The victory fanfare is the screen's own sound.
#include <string>

#include "platform/core/World.h"

namespace game {

class Celebrate : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> _pref_Fx;     // confetti burst (a particle effect that destroys itself)
  eng::Ref<eng::GameObject> _pref_Sound;  // the jingle of a finished room
  eng::Ref<eng::GameObject> _ui_Earned;   // the victory screen's label for the earnings
  float _count_time = 1.5f;               // seconds the count-up takes

  void late_update() override;
  void room_done(int room);
  float earned() const { return earned_; }

 private:
  eng::Routine run_victory();
  void burst(glm::vec3 at, eng::GameObject* parent = nullptr);
  float earned_ = 0;
  float last_many_ = -1;
  bool victory_ = false;
};

}  // namespace game
