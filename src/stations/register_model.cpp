/*
 * Enters the model and its character-side use in the registry, with the fields scene data may fill
 * and fn_Over as a method callable by name. The model shares both room rules with the crane: a
 * gate at child 0 of its room, and a non-empty group of pieces at the room's own index in the
 * construction area.
 */
#include "stations/register_model.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/Fact.h"
#include "production/register_bases.h"
#include "stations/Model.h"
#include "stations/User_Model.h"
#include "stations/check_rooms.h"

namespace game {

namespace check = eng::check;

void register_model(eng::Registry& reg) {
  reg.add<Model>("Model")
      .field("_pref_par_Electric", &Model::_pref_par_Electric)
      .field("_Next", &Model::_Next)
      .field("_Fact", &Model::_Fact)
      .field("_Room_Level", &Model::_Room_Level)
      .field("_Room_Detail", &Model::_Room_Detail)
      .field("_col", &Model::_col)
      .field("_detail_count", &Model::_detail_count)
      .field("itemPlace", &Model::itemPlace)
      .field("_corr_Model_In", &Model::_corr_Model_In)
      .method("fn_Over", &Model::fn_Over)
      .check(in_room_with_gate())
      .check(detail_group());
  add_user<User_Model>(reg, "User_Model").field("_Model", &User_Model::_Model);
}

}  // namespace game
