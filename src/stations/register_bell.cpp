/*
 * Enters the bell and its character-side use in the registry, pairing each scene field name with
 * the member it fills. The bell also gets the shared rule that its room has a gate.
 */
#include "stations/register_bell.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/register_bases.h"
#include "stations/Bell.h"
#include "stations/User_Bell.h"
#include "stations/check_rooms.h"

namespace game {

void register_bell(eng::Registry& reg) {
  reg.add<Bell>("Bell")
      .field("_Next", &Bell::_Next)
      .field("_Col", &Bell::_Col)
      .field("_corr_Ring", &Bell::_corr_Ring)
      .check(in_room_with_gate());
  add_user<User_Bell>(reg, "User_Bell").field("_Bell", &User_Bell::_Bell);
}

}  // namespace game
