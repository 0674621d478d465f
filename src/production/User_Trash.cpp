/*
 * Scans around the character once a frame and starts ie_Magnit on the trash it finds, without
 * waiting for the flights.
 */
#include "production/User_Trash.h"

#include "platform/physics/Physics.h"
#include "production/Stack_Trash.h"

namespace game {

void User_Trash::awake() {
  User::awake();
  start_routine(ie_Magnit());
}

eng::Routine User_Trash::ie_Magnit() {
  for (;;) {
    if (_magnit_radius != 0 && world().physics) {
      _col_S.clear();
      for (eng::Collider* c : world().physics->overlap_sphere(object().transform.position(), _magnit_radius))
        _col_S.emplace_back(c);
      // An item with two colliders in range is reached twice in one pass, so its routine has to
      // cope with repeated starts.
      for (auto& c : _col_S) {
        if (!enabled()) break;
        if (!c) continue;
        // The item's own guards refuse a second flight and a full character.
        if (Stack_Trash* s = c->object().find_in_parents<Stack_Trash>()) s->start_routine(s->ie_Magnit(_Unit));
      }
    }
    co_await eng::next_frame();
  }
}

}  // namespace game
