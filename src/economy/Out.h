#pragma once
// Out: a projectile. fn_ launches a fresh clone along its forward direction on its team's
// projectile layer and ends its life after _life seconds. The first thing it hits
// gets the impact effect; if that is a character, it loses _damag health (dropping what it
// carries and flashing), and a character whose health runs out dies: its driver stops, its
// model plays "Dead" for 2 s apart from it, its loot drops and the character goes. The hero's
// death opens the defeat screen. After its first contact a projectile only tumbles.
#include "platform/core/World.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Ataka;
class Unit;

class Out : public eng::Behaviour {
 public:
  float _damag = 10;                   // health taken from the character hit
  float _speed = 20;                   // metres per second along its forward direction
  float _life = 2;                     // seconds until it is destroyed
  eng::Ref<eng::GameObject> fireLine;  // the trail, a child of the projectile
  eng::Ref<eng::GameObject> fireFx;    // impact effect template
  bool isActivate = false;
  eng::Ref<Ataka> _Ataka;
  eng::Ref<eng::Rigidbody> _Rigid;
  bool _b_uboy = true;
  eng::Ref<Unit> _trg_Unit;

  Out* fn_(Ataka* _in_Ataka);

  void start() override;
  void update() override;
  void on_collision_enter(const eng::Collision& _col) override;
};

// The death of a character whose health has run out (see Out above).
void on_death(Unit& _Unit);

}  // namespace game
