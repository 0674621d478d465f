#pragma once
// Fuel: the station that closes a fuel room. The fuel vehicle waits out of sight and drives to
// its parking place once the hero comes near. Touched by the hero, it hands him its nozzle on a
// hose of 20 linked bodies drawn as a yellow line; standing with it at the filling point fills
// the bar over about 3 s while vibration, a sound and the rotors of the level's machines run.
// The nozzle is then hung at the filling point and the room ends through its exit gate.
//
// The vehicle leaves again only once a fuelling has run to its end and the room's gate carries
// a Next behaviour; a gate without one keeps it parked for good.
#include <vector>

#include "platform/core/World.h"

namespace eng {
class SphereCollider;
class LineRenderer;
}  // namespace eng

namespace game {

class Fuel : public eng::Behaviour {
 public:
  static constexpr float kRadius = 1;
  static constexpr int kRope = 20;         // hose bodies
  static constexpr float kBack = 11;       // the waiting place lies this far back
  static constexpr float kCome = 4;        // the hero this close to the parking place calls it
  static constexpr float kFill_Reach = 1;  // the hero this close to the filling point fills
  static constexpr float kRope_Width = 0.1f;
  static constexpr glm::vec4 kRope_Color{1, 0.92156863f, 0.015686275f, 1};

  eng::Ref<eng::GameObject> _Next;
  eng::Ref<eng::SphereCollider> _Col;
  eng::Ref<eng::GameObject> _trn_Pistol;
  eng::Ref<eng::GameObject> _trn_Rope;
  eng::Ref<eng::LineRenderer> _line_Rope;
  int _corr_Fuel = 0;
  eng::RoutineRef _corr_Vibro;

  void awake() override;

  eng::Routine ie_Fuel();

 private:
  eng::Routine ie_Priezd();
  eng::Routine ie_Vibro();
  void make_rope();
  void rope_line();
  eng::GameObject* filling_point() const { return object().child(0); }

  bool idle_ = false;                            // the scene lacks the filling point or the nozzle
  bool fuelled_ = false;                         // a fuelling has run to its end
  std::vector<eng::Ref<eng::GameObject>> rope_;  // the hose bodies by index; 19 rides on the nozzle
};

}  // namespace game
