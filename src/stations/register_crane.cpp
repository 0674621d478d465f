/*
 * Enters the crane, its button, its points and its character-side use in the registry under the
 * names scene data uses. Most of the checks on the crane pin down child positions, because its
 * parts are addressed by index and not by name: reordering children in the scene breaks them. One
 * rule defined here also counts the speech bubbles on the control desk.
 */
#include "stations/register_crane.h"

#include "characters/Sms.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/Stack_Detail.h"
#include "production/register_bases.h"
#include "stations/Kran.h"
#include "stations/Kran_Input.h"
#include "stations/Kran_Point.h"
#include "stations/User_Kran.h"
#include "stations/check_rooms.h"

namespace game {

namespace {

namespace check = eng::check;

// Counts the objects carrying an Sms in the desk's whole subtree, the desk included; an object
// adds at most one, and more than three are accepted.
check::Rule desk_bubbles() {
  return [](eng::CheckCtx& c) {
    const eng::GameObject* desk = c.object().find_path("#0/#0");
    // A missing desk is left to the "#0/#0" child check below, so it is not reported here as a
    // lack of bubbles.
    if (!desk) return;
    int n = 0;
    // The lambda receives itself as `self` because it cannot name itself inside its own
    // initialiser.
    auto count = [&](auto& self, const eng::GameObject& o) -> void {
      n += check::component_of(o, "Sms") != nullptr;
      for (const eng::GameObject* ch : o.children()) self(self, *ch);
    };
    count(count, *desk);
    if (n < 3) c.fault("child #0/#0", "the control desk holds " + std::to_string(n) + " Sms bubbles, needs 3");
  };
}

}  // namespace

void register_crane(eng::Registry& reg) {
  reg.add<Kran>("Kran")
      .field("_pref_par_Electric", &Kran::_pref_par_Electric)
      .field("_pref_Trans", &Kran::_pref_Trans)
      .field("_mat_But", &Kran::_mat_But)
      .field("_Next", &Kran::_Next)
      .field("_Col", &Kran::_Col)
      .field("_cur_Cam", &Kran::_cur_Cam)
      .field("_cur_Desk", &Kran::_cur_Desk)
      .field("itemPlace", &Kran::itemPlace)
      .field("_stack_Detail_S", &Kran::_stack_Detail_S)
      .field("_detail_count", &Kran::_detail_count)
      .field("_Room_Detail", &Kran::_Room_Detail)
      .field("_Room_Level", &Kran::_Room_Level)
      .field("_in_b_Down", &Kran::_in_b_Down)
      .field("_in_Stick", &Kran::_in_Stick)
      .field("_in_Butt", &Kran::_in_Butt)
      .field("_Light", &Kran::_Light)
      .field("_Cabina", &Kran::_Cabina)
      .field("_Lebedka", &Kran::_Lebedka)
      .field("_Rope", &Kran::_Rope)
      .field("_Kruk", &Kran::_Kruk)
      .field("_sms_L", &Kran::_sms_L)
      .field("_corr_Cran", &Kran::_corr_Cran)
      .method("fn_Over", &Kran::fn_Over)
      .check(in_room_with_gate())
      .check(detail_group())
      .check(check::child("#0/#0", "the cabin (child 0) and its control desk"))
      .check(check::child("#0/#0/#1", "the control stick beside the cabin button"))
      .check(check::child("#1/#0", "the rope of the winch trolley"))
      .check(check::child("#1/#1/#1", "the hook's holder of the lifted piece"))
      .check(check::child("#2/#0/#3", "the part hidden in the cabin"))
      .check(desk_bubbles())
      .check(check::set("_pref_Trans"))
      .check(check::keyed("_cur_Cam"))
      .check(check::keyed("_cur_Desk"));
  reg.add<Kran_Input>("Kran_Input")
      .field("_Kran", &Kran_Input::_Kran)
      .check(check::parent_kind({"Kran"}, "the button does nothing"));
  reg.add<Kran_Point>("Kran_Point");
  // The field is spelled _Cran here but _Kran on Kran_Input; scene data has to follow each
  // spelling.
  add_user<User_Kran>(reg, "User_Kran").field("_Cran", &User_Kran::_Cran);
}

}  // namespace game
