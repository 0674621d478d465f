/*
 * Registers what the player can buy at and the characters involved. The points with a menu of
 * their own expose fn_Buy and fn_Close by name and also check the shape of the menu they are
 * given, while the use of a point goes through the shared add_user helper.
 */
#include "economy/register_points.h"

#include "economy/Point_Hp.h"
#include "economy/Point_Shop.h"
#include "economy/Point_Thif.h"
#include "economy/Thif.h"
#include "economy/User_Point.h"
#include "economy/Worker.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"
#include "production/register_bases.h"

namespace game {

namespace check = eng::check;

void register_points(eng::Registry& reg) {
  reg.add<Thif>("Thif").field("_Unit", &Thif::_Unit).check(check::same_object("Unit", "the thief stands still"));

  reg.add<Point>("Point");
  // The buy button is found by position in the menu: "#1/#0/#2" is the third child of the first
  // child of the second child. A price of 0 is accepted.
  reg.add<Point_Hp>("Point_Hp")
      .field("_price", &Point_Hp::_price)
      .field("_pref_menu_Hp", &Point_Hp::_pref_menu_Hp)
      .method("fn_Buy", &Point_Hp::fn_Buy)
      .method("fn_Close", &Point_Hp::fn_Close)
      .check(check::set("_pref_menu_Hp"))
      .check(check::child_of("_pref_menu_Hp", "#1/#0/#2", "the menu panel's buy button"))
      .check(check::at_least("_price", 0));
  reg.add<Point_Shop>("Point_Shop").field("_n_type", &Point_Shop::_n_type).check(check::within("_n_type", 0, 2));
  // The kind "Thif" asked of _pref_Obj is the name registered at the top of this function, so the
  // two strings must stay equal.
  reg.add<Point_Thif>("Point_Thif")
      .field("_price", &Point_Thif::_price)
      .field("_pref_Obj", &Point_Thif::_pref_Obj)
      .field("_pref_menu_Thif", &Point_Thif::_pref_menu_Thif)
      .method("fn_Buy", &Point_Thif::fn_Buy)
      .method("fn_Close", &Point_Thif::fn_Close)
      .check(check::set("_pref_menu_Thif"))
      .check(check::child_of("_pref_menu_Thif", "#1/#0/#3", "the menu panel's preview slot"))
      .check(check::set("_pref_Obj"))
      .check(check::names_kind("_pref_Obj", "Thif"))
      .check(check::at_least("_price", 0));
  // No field is named here; User_Point keeps _Point private and publishes it through kStation.
  add_user<User_Point>(reg, "User_Point");
  // bot and fillProgress are checked, but count_txt is not, so a worker without a count text
  // raises no fault here.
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
      .method("BuyDone", &Worker::BuyDone)
      .check(check::at_least("cost", 0))
      .check(check::placed("bot"))
      .check(check::placed("fillProgress"));
}

}  // namespace game
