#pragma once
// Ataka: the weapon, held in the right hand. Its set-up (fn_) hangs it in the wearer's hand and
// starts the automatic fire: find the nearest visible character of the other team within
// _distance, turn the upper body to it, fire a volley of _count projectiles, wait _reload
// seconds, start over.
#include <string>
#include <vector>

#include "economy/Dress.h"
#include "platform/physics/Physics.h"

namespace game {

class Ataka : public Dress {
 public:
  eng::Ref<eng::GameObject> _pref_Out;    // projectile template (carries Out)
  float _distance = 10;                   // search radius and sight-ray length, metres
  float _reload = 1;                      // seconds of pause after each volley
  int _count = 1;                         // projectiles per volley
  float _angle = 15;                      // degrees between neighbouring projectiles
  std::string _name_atak = "Pistol";      // suffix of the animator states "Idle_" and "Fire_"
  eng::Ref<eng::GameObject> _pref_Audio;  // shot sound template
  eng::Ref<Unit> _Unit;
  eng::Ref<eng::GameObject> _trn_Upper;
  eng::RayHit _hit;
  std::vector<eng::Ref<eng::Collider>> _col_S;
  float _min_dist = 9999999;  // squared distance of the chosen target; 9999999: none
  glm::vec3 _v_Body{0, 0, 1};
  glm::vec3 _v_Hips{0, 0, 1};
  glm::vec3 _v_delta{0};
  float _lerp = 15;
  glm::quat _q_Body{1, 0, 0, 0};
  glm::quat _q_Hips{1, 0, 0, 0};

  Ataka* fn_();
  void fn_Info() override;
  eng::Routine ie_Start();
  void late_update() override;

 protected:
  void swap_onto(Unit& u) override;

 private:
  eng::Routine ie_Fire();
  eng::Routine ie_Tura();
};

}  // namespace game
