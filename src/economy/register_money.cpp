/*
 * Makes the money components known to the registry under their class names, with one chained add
 * per type. Types with settings also name their fields, MoneyDelAnim names a method instead, and
 * several add checks on what they need around them.
 */
#include "economy/register_money.h"

#include "economy/CoinsInformer.h"
#include "economy/Dollar.h"
#include "economy/FlyBg.h"
#include "economy/MoneyAdd.h"
#include "economy/MoneyDelAnim.h"
#include "economy/StarFly.h"
#include "economy/TopProgress.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace check = eng::check;

void register_money(eng::Registry& reg) {
  // The texts given to the last two checks state what goes wrong without the component, not the
  // rule itself.
  reg.add<Dollar>("Dollar")
      .field("_kol", &Dollar::_kol)
      .field("_Rig", &Dollar::_Rig)
      .field("_Col", &Dollar::_Col)
      .field("_b_magnit", &Dollar::_b_magnit)
      .field("_corr_Magnit", &Dollar::_corr_Magnit)
      .check(check::same_object("Rigidbody", "the note does not fall and is pulled at once"))
      .check(check::collider_here("no magnet can find it"));
  reg.add<MoneyAdd>("MoneyAdd");
  reg.add<CoinsInformer>("CoinsInformer")
      .field("money_counter", &CoinsInformer::money_counter)
      .field("currentMoney", &CoinsInformer::currentMoney)
      .field("cam", &CoinsInformer::cam)
      .field("moneyFly", &CoinsInformer::moneyFly)
      .check(check::set("money_counter"))
      .check(check::set("cam"))
      .check(check::set("moneyFly"));
  // The goal and flags of StarFly are private run state, so only its name is registered.
  reg.add<StarFly>("StarFly");
  reg.add<FlyBg>("FlyBg").field("speed", &FlyBg::speed).field("meshR", &FlyBg::meshR).check(check::set("meshR"));
  reg.add<MoneyDelAnim>("MoneyDelAnim")
      .method("StopAnimator", &MoneyDelAnim::StopAnimator)
      .check(check::same_object("Animator", "nothing to stop"));
  // "#1" is the child that TopProgress::fill() fetches with child(1); the two must change
  // together.
  reg.add<TopProgress>("TopProgress").check(check::child("#1", "the fill"));
}

}  // namespace game
