/*
 * Describes the projectile component Out to the scene registry: the names its data goes by, the
 * members behind them and the conditions its values must meet.
 */
#include "economy/register_combat.h"

#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Out.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"

namespace game {

namespace check = eng::check;

void register_combat(eng::Registry& reg) {
  // The checks find _speed and _life by the same strings the fields are registered under, so
  // renaming one means changing both places.
  reg.add<Out>("Out")
      .field("_damag", &Out::_damag)
      .field("_speed", &Out::_speed)
      .field("_life", &Out::_life)
      .field("fireLine", &Out::fireLine)
      .field("fireFx", &Out::fireFx)
      .field("isActivate", &Out::isActivate)
      .field("_Ataka", &Out::_Ataka)
      .field("_Rigid", &Out::_Rigid)
      .field("_b_uboy", &Out::_b_uboy)
      .field("_trg_Unit", &Out::_trg_Unit)
      .check(check::above("_speed", 0))
      .check(check::above("_life", 0))
      .check(check::same_object("Rigidbody", "the projectile cannot fly"));
}

}  // namespace game
