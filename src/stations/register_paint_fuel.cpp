#include "stations/register_paint_fuel.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Fields.h"
#include "production/register.h"
#include "stations/Draw.h"
#include "stations/Draw_Par.h"
#include "stations/Fuel.h"
#include "stations/User_Draw.h"
#include "stations/User_Fuel.h"

namespace game {

void register_paint_fuel(eng::Registry& reg) {
  reg.add<Draw>("Draw")
      .field("_Next", &Draw::_Next)
      .field("_tx_64", &Draw::_tx_64)
      .field("_pref_Balon", &Draw::_pref_Balon)
      .field("_pref_Draw_Par", &Draw::_pref_Draw_Par)
      .field("_Col", &Draw::_Col)
      .field("_corr_Draw", &Draw::_corr_Draw)
      .field("_progress", &Draw::_progress)
      .field("_trn_Balon", &Draw::_trn_Balon)
      .field("_hit_uv_S", &Draw::_hit_uv_S);
  reg.add<Draw_Par>("Draw_Par")
      .field("_Rig", &Draw_Par::_Rig)
      .field("_Col", &Draw_Par::_Col)
      .field("_v_Lost", &Draw_Par::_v_Lost);
  add_user<User_Draw>(reg, "User_Draw").field("_Draw", &User_Draw::_Draw);

  reg.add<Fuel>("Fuel")
      .field("_Next", &Fuel::_Next)
      .field("_Col", &Fuel::_Col)
      .field("_trn_Pistol", &Fuel::_trn_Pistol)
      .field("_trn_Rope", &Fuel::_trn_Rope)
      .field("_line_Rope", &Fuel::_line_Rope)
      .field("_corr_Fuel", &Fuel::_corr_Fuel);
  add_user<User_Fuel>(reg, "User_Fuel").field("_Fuel", &User_Fuel::_Fuel);
}

}  // namespace game
