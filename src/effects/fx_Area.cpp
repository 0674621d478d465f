#include "effects/fx_Area.h"

#include "characters/Support.h"
#include "platform/physics/Collider.h"

namespace game {

void fx_Area::awake() {
  if (eng::GameObject* mark = object().child(0))
    mark->set_active(false);
  else
    complain(*this, "fx_Area", "has no child 0 to show while the hero is inside");
  // A box the designer already sized is the area; a second one would hide the mark as the hero
  // leaves either box while he still stands in the other.
  eng::BoxCollider* box = object().find<eng::BoxCollider>();
  if (!box) box = object().add<eng::BoxCollider>();
  box->set_trigger(true);
  _BoxCollider = box;
}

}  // namespace game
