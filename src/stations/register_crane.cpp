#include "stations/register_crane.h"

#include "characters/Sms.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Fields.h"
#include "production/Stack_Detail.h"
#include "production/register.h"
#include "stations/Kran.h"
#include "stations/Kran_Input.h"
#include "stations/Kran_Point.h"
#include "stations/User_Kran.h"

namespace game {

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
      .method("fn_Over", &Kran::fn_Over);
  reg.add<Kran_Input>("Kran_Input").field("_Kran", &Kran_Input::_Kran);
  reg.add<Kran_Point>("Kran_Point");
  add_user<User_Kran>(reg, "User_Kran").field("_Cran", &User_Kran::_Cran);
}

}  // namespace game
