/*
 * Enters the painting station, its paint ball, the fuel station and the two character-side uses in
 * the registry. Both stations must sit in a room with a gate. Painting has a further rule that
 * follows the scene from the station's room to the painted model and opens the texture's header on
 * disk, so a level whose progress bar could not fill is reported by the scene check.
 */
#include "stations/register_paint_fuel.h"

#include <stb/stb_image.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/register_bases.h"
#include "stations/Draw.h"
#include "stations/Draw_Par.h"
#include "stations/Fuel.h"
#include "stations/User_Draw.h"
#include "stations/User_Fuel.h"
#include "stations/check_rooms.h"

namespace game {

namespace {

namespace check = eng::check;

// The painted model: construction area -> #0 -> #0 is the podium, its #0/#0 the renderer whose
// material slot 1 holds the texture the strikes reveal; the bar counts 25000 of its pixels.
check::Rule paint_texture() {
  // Works in three stages, each ending the rule on a fault: find the renderer and its second
  // material, read the image's size, then compare the pixel count. 160 x 160 = 25600 passes, 158 x
  // 158 = 24964 does not.
  return [](eng::CheckCtx& c) {
    constexpr long kFull = 25000;
    const eng::GameObject* room = c.object().parent();
    const eng::GameObject* root = room ? room->parent() : nullptr;
    // The five steps from the root are the construction area, its first child, the podium, and the
    // two levels down to the renderer.
    const eng::GameObject* look = root ? root->find_path("#0/#0/#0/#0/#0") : nullptr;
    const eng::Component* r = look ? check::component_of(*look, "MeshRenderer") : nullptr;
    eng::json mats = r ? check::field_of(*r, "materials") : eng::json();
    // Slot 1 is the second material, hence at least two entries; a missing renderer leaves `mats`
    // null, which is not an array and ends up here too.
    if (!mats.is_array() || mats.size() < 2 || !mats[1].is_object()) {
      c.fault("podium", "needs construction area -> #0 -> #0 -> #0 -> #0 with a renderer with a material in slot 1");
      return;
    }
    // A material without a texture key gives an empty string, which gets its own message below.
    std::string tex = mats[1].value("texture", std::string());
    int w = 0, h = 0, n = 0;
    std::string file = c.assets() + "/textures/" + tex;
    // The empty name is tested first, since the path would otherwise be the folder itself.
    // stbi_info reads the size without decoding the pixels.
    if (tex.empty() || !stbi_info(file.c_str(), &w, &h, &n)) {
      c.fault_at(*look, "MeshRenderer.materials[1].texture",
                 tex.empty() ? "is unset: nothing to reveal" : "\"" + tex + "\" is not a readable image");
      return;
    }
    // The width is widened before multiplying so the product is computed as long, not int.
    if (static_cast<long>(w) * h < kFull)
      c.fault_at(*look, "MeshRenderer.materials[1].texture",
                 "\"" + tex + "\" has " + std::to_string(static_cast<long>(w) * h) + " pixels, needs at least " +
                     std::to_string(kFull) + " to fill the bar");
  };
}

}  // namespace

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
      .field("_hit_uv_S", &Draw::_hit_uv_S)
      .check(in_room_with_gate())
      .check(paint_texture())
      .check(check::files("_tx_64", "textures"))
      .check(check::set("_pref_Balon"));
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
      .field("_corr_Fuel", &Fuel::_corr_Fuel)
      .check(in_room_with_gate())
      .check(check::child("#0", "the filling point"))
      .check(check::child("#1", "the nozzle"));
  add_user<User_Fuel>(reg, "User_Fuel").field("_Fuel", &User_Fuel::_Fuel);
}

}  // namespace game
