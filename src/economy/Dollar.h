#pragma once
// Dollar: a banknote pickup. It is thrown a little at creation, tumbles under physics and, once
// it lies still, a character's magnet may pull it in: it flies in an arc to the character for
// 0.5 s, spinning, then adds `_kol` to the money account and goes. Only the first pull of a
// dollar runs, however many magnets reach it. The object carries its own rigid body and
// collider; it lives on the dollar layer.
#include "game/Layers.h"
#include "platform/core/World.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class Unit;

class Dollar : public eng::Behaviour {
 public:
  static constexpr int kLayer = kLayer_Dollar;
  // Launch speeds at or below this count as lying still.
  static constexpr float kStill = 0.05f;

  float _kol = 10;
  eng::Ref<eng::Rigidbody> _Rig;
  eng::Ref<eng::Collider> _Col;
  bool _b_magnit = false;
  int _corr_Magnit = 0;

  void awake() override;

  eng::Routine ie_Droop();
  // Start it on the dollar; every start after the first ends at once.
  eng::Routine ie_Magnit(eng::Ref<Unit> _Unit);
};

}  // namespace game
