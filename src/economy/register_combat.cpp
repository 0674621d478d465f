#include "economy/register_combat.h"

#include "economy/Ataka.h"
#include "economy/Out.h"
#include "economy/Point_Hp.h"
#include "economy/Point_Shop.h"
#include "economy/Point_Thif.h"
#include "economy/Thif.h"
#include "economy/User_Point.h"
#include "economy/Worker.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"
#include "production/register.h"

namespace game {

void register_combat(eng::Registry& reg) {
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
      .field("_trg_Unit", &Out::_trg_Unit);
  reg.add<Thif>("Thif").field("_Unit", &Thif::_Unit);

  reg.add<Point>("Point");
  reg.add<Point_Hp>("Point_Hp")
      .field("_price", &Point_Hp::_price)
      .field("_pref_menu_Hp", &Point_Hp::_pref_menu_Hp)
      .method("fn_Buy", &Point_Hp::fn_Buy)
      .method("fn_Close", &Point_Hp::fn_Close);
  reg.add<Point_Shop>("Point_Shop").field("_n_type", &Point_Shop::_n_type);
  reg.add<Point_Thif>("Point_Thif")
      .field("_price", &Point_Thif::_price)
      .field("_pref_Obj", &Point_Thif::_pref_Obj)
      .field("_pref_menu_Thif", &Point_Thif::_pref_menu_Thif)
      .method("fn_Buy", &Point_Thif::fn_Buy)
      .method("fn_Close", &Point_Thif::fn_Close);
  add_user<User_Point>(reg, "User_Point");
  reg.add<Worker>("Worker")
      .field("cost", &Worker::cost)
      .field("count_txt", &Worker::count_txt)
      .field("bot", &Worker::bot)
      .field("ColorGreen", &Worker::ColorGreen)
      .field("ColorRed", &Worker::ColorRed)
      .field("fillProgress", &Worker::fillProgress)
      .field("pressOn", &Worker::pressOn)
      .method("BuyPress", &Worker::BuyPress)
      .method("ReturnGreen", &Worker::ReturnGreen)
      .method("BuyDone", &Worker::BuyDone);
}

}  // namespace game
