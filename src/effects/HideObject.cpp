/*
 * Keeps one static flag for all instances, so the key press outlives the objects that saw it.
 */
#include "effects/HideObject.h"

namespace game {

void HideObject::on_enable() {
  if (isHide) object().set_active(false);
}

void HideObject::update() {
  if (!world().input.key("H")) return;
  isHide = true;
  object().set_active(false);
}

}  // namespace game
