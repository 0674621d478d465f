/*
 * Makes a click on the object's own Button deactivate that object; with no Button it only logs the
 * path.
 */
#include "flow/HideOnTap.h"

#include "platform/ui/Widgets.h"

namespace game {

void HideOnTap::start() {
  if (auto* b = object().find<eng::Button>()) {
    eng::Ref<eng::GameObject> screen = &object();
    b->add_click([screen] {
      if (screen) screen->set_active(false);
    });
  } else {
    world().log.line("HideOnTap: " + object().path() + " has no Button");
  }
}

}  // namespace game
