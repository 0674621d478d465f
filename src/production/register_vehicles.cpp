/*
 * Binds the two drones and the cargo bay to their registered names, with the checks on their
 * settings. The drones are separate registrations with largely the same fields, so a field or
 * check added to one does not reach the other.
 */
#include "production/register_vehicles.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/Cargo.h"
#include "production/Drone.h"
#include "production/Drone2.h"
#include "production/Fact.h"
#include "production/Pallet.h"
#include "production/Stack_Trash.h"

namespace game {

namespace check = eng::check;

void register_vehicles(eng::Registry& reg) {
  // The backpack is checked here but startPos is not.
  reg.add<Drone>("Drone")
      .field("startPos", &Drone::startPos)
      .field("endPos", &Drone::endPos)
      .field("dropPallet", &Drone::dropPallet)
      .field("prefabItem", &Drone::prefabItem)
      .field("speed", &Drone::speed)
      .field("maxItems", &Drone::maxItems)
      .field("backpack", &Drone::backpack)
      .field("mode", &Drone::mode)
      .field("target", &Drone::target)
      .field("time", &Drone::time)
      .field("items", &Drone::items)
      .field("targetGet", &Drone::targetGet)
      .check(check::above("speed", 0))
      .check(check::at_least("maxItems", 1))
      .check(check::set("prefabItem"))
      .check(check::set("backpack"))
      .check(check::placed("endPos"))
      .check(check::placed("dropPallet"));
  // Differs from Drone in two ways: it also binds animator and isRun, and its checks ask for a
  // placed startPos while leaving the backpack unchecked.
  reg.add<Drone2>("Drone2")
      .field("startPos", &Drone2::startPos)
      .field("endPos", &Drone2::endPos)
      .field("dropPallet", &Drone2::dropPallet)
      .field("prefabItem", &Drone2::prefabItem)
      .field("speed", &Drone2::speed)
      .field("maxItems", &Drone2::maxItems)
      .field("backpack", &Drone2::backpack)
      .field("animator", &Drone2::animator)
      .field("mode", &Drone2::mode)
      .field("target", &Drone2::target)
      .field("time", &Drone2::time)
      .field("items", &Drone2::items)
      .field("targetGet", &Drone2::targetGet)
      .field("isRun", &Drone2::isRun)
      .check(check::above("speed", 0))
      .check(check::at_least("maxItems", 1))
      .check(check::set("prefabItem"))
      .check(check::placed("startPos"))
      .check(check::placed("endPos"))
      .check(check::placed("dropPallet"));
  // The path #0/#0 steps down twice, to the first child and then to that child's first child, so
  // the check covers both the car and its load.
  reg.add<Cargo>("Cargo")
      .field("_kol_hodok", &Cargo::_kol_hodok)
      .field("car", &Cargo::car)
      .check(check::child("#0/#0", "the car (child 0) and the load it carries (its child 0)"))
      .check(check::at_least("_kol_hodok", 1));
}

}  // namespace game
