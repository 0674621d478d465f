/*
 * Binds the item pile, the furniture and jewel pick-ups and the jewel display to their registered
 * names. The two pick-ups derive from User and so list its shared fields first; the other two
 * kinds are added on their own.
 */
#include "production/register_places.h"

#include "platform/scene/Check.h"
#include "production/ItemPlace.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "production/Ui_Find_Jewl.h"
#include "production/User_Furnit.h"
#include "production/User_Jewl.h"
#include "production/register_bases.h"

namespace game {

namespace check = eng::check;

void register_places(eng::Registry& reg) {
  // AddMoney is bound by name as a method, so the string must change along with whatever refers to
  // it. A count of 0 passes the check, but the prefab must be set.
  reg.add<ItemPlace>("ItemPlace")
      .field("factor", &ItemPlace::factor)
      .field("point", &ItemPlace::point)
      .field("offset", &ItemPlace::offset)
      .field("prefab", &ItemPlace::prefab)
      .field("count", &ItemPlace::count)
      .field("items", &ItemPlace::items)
      .field("time", &ItemPlace::time)
      .method("AddMoney", &ItemPlace::AddMoney)
      .check(check::set("prefab"))
      .check(check::at_least("count", 0));
  add_user<User_Furnit>(reg, "User_Furnit").field("_Stack_Furnit", &User_Furnit::_Stack_Furnit);
  add_user<User_Jewl>(reg, "User_Jewl").field("_Stack_Jewl", &User_Jewl::_Stack_Jewl);
  reg.add<Ui_Find_Jewl>("Ui_Find_Jewl")
      .field("_id", &Ui_Find_Jewl::_id)
      .field("_ready", &Ui_Find_Jewl::_ready)
      .field("_ready_max", &Ui_Find_Jewl::_ready_max);
}

}  // namespace game
