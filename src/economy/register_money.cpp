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
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"

namespace game {

void register_money(eng::Registry& reg) {
  reg.add<Dollar>("Dollar")
      .field("_kol", &Dollar::_kol)
      .field("_Rig", &Dollar::_Rig)
      .field("_Col", &Dollar::_Col)
      .field("_b_magnit", &Dollar::_b_magnit)
      .field("_corr_Magnit", &Dollar::_corr_Magnit);
  reg.add<MoneyAdd>("MoneyAdd");
  reg.add<CoinsInformer>("CoinsInformer")
      .field("money_counter", &CoinsInformer::money_counter)
      .field("currentMoney", &CoinsInformer::currentMoney)
      .field("cam", &CoinsInformer::cam)
      .field("moneyFly", &CoinsInformer::moneyFly);
  reg.add<StarFly>("StarFly");
  reg.add<FlyBg>("FlyBg").field("speed", &FlyBg::speed).field("meshR", &FlyBg::meshR);
  reg.add<MoneyDelAnim>("MoneyDelAnim").method("StopAnimator", &MoneyDelAnim::StopAnimator);
  reg.add<TopProgress>("TopProgress");
}

}  // namespace game
