#pragma once
// fx_Area: a trigger box whose child 0 (a floor mark or other effect) is hidden at creation and
// shown by the hero only while he stands inside the box. The box is the object's own box collider
// if it has one, else a unit box (times the object's scale) added at creation.
#include "platform/core/World.h"

namespace eng {
class BoxCollider;
}

namespace game {

class fx_Area : public eng::Behaviour {
 public:
  void awake() override;

 private:
  friend void register_effects(eng::Registry& reg);
  eng::Ref<eng::BoxCollider> _BoxCollider;
};

}  // namespace game
