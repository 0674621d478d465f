/*
 * Ties the flow behaviours to names in the registry: each add names a kind, and the calls chained
 * to it bind field, property and method names to members. The compiler checks the member pointers
 * but not the quoted names, so renaming a member leaves its string as it was. The function keeps
 * no state of its own; the registry passed in is what it changes.
 */
#include "flow/register.h"

#include "flow/ALL.h"
#include "flow/AnalyticsManager.h"
#include "flow/Cam_Fight.h"
#include "flow/Celebrate.h"
#include "flow/GAME.h"
#include "flow/Help.h"
#include "flow/HideOnTap.h"
#include "flow/LEVEL.h"
#include "flow/Loading.h"
#include "flow/PROTO.h"
#include "flow/Settings.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"

namespace game {

void register_flow(eng::Registry& reg) {
  reg.add<Celebrate>("Celebrate")
      .field("_pref_Fx", &Celebrate::_pref_Fx)
      .field("_pref_Sound", &Celebrate::_pref_Sound)
      .field("_ui_Earned", &Celebrate::_ui_Earned)
      .field("_count_time", &Celebrate::_count_time);
  reg.add<Cam_Fight>("Cam_Fight")
      .field("_margin", &Cam_Fight::_margin)
      .field("_ease", &Cam_Fight::_ease)
      .field("_max_back", &Cam_Fight::_max_back)
      .field("_max_slide", &Cam_Fight::_max_slide);
  // progress_reset, the flag that stops saving once the store is erased, is not bound and stays a
  // matter of code.
  reg.add<ALL>("ALL")
      .field("_n_level", &ALL::_n_level)
      .field("_game_mode", &ALL::_game_mode)
      .field("_anal_shop", &ALL::_anal_shop)
      .field("_anal_thief", &ALL::_anal_thief)
      .field("_anal_aid", &ALL::_anal_aid)
      .field("_anal_gun", &ALL::_anal_gun)
      .field("_anal_mask", &ALL::_anal_mask)
      .field("_anal_skin", &ALL::_anal_skin);
  reg.add<Loading>("Loading");
  reg.add<AnalyticsManager>("AnalyticsManager")
      .field("time", &AnalyticsManager::time)
      .field("gameTime", &AnalyticsManager::gameTime);
  // _many is the level's own money until restore_money finds a valid stored amount. _dress_pref_S
  // and _dress_name_S are not bound, since build_catalogue fills them; they must stay in step, as
  // fn_Load finds a name in one and takes the piece at the same index from the other.
  reg.add<PROTO>("PROTO")
      .field("_cur_Soft", &PROTO::_cur_Soft)
      .field("_cur_Para", &PROTO::_cur_Para)
      .field("_cur_Acc", &PROTO::_cur_Acc)
      .field("_cur_Break", &PROTO::_cur_Break)
      .field("_cur_On", &PROTO::_cur_On)
      .field("_cur_Zig_Zag", &PROTO::_cur_Zig_Zag)
      .field("_pref_Audio", &PROTO::_pref_Audio)
      .field("_ui_Canvas", &PROTO::_ui_Canvas)
      .field("_pref_Sound", &PROTO::_pref_Sound)
      .field("_pref_ui_Sms", &PROTO::_pref_ui_Sms)
      .field("_pref_Shop", &PROTO::_pref_Shop)
      .field("_pref_ui_Shop", &PROTO::_pref_ui_Shop)
      .field("_pref_Sms", &PROTO::_pref_Sms)
      .field("_pref_Sms_Jewl", &PROTO::_pref_Sms_Jewl)
      .field("_pref_Hp", &PROTO::_pref_Hp)
      .field("_pref_Use", &PROTO::_pref_Use)
      .field("_tx_Use_S", &PROTO::_tx_Use_S)
      .field("_many", &PROTO::_many)
      .field("_key_Pict_Time", &PROTO::_key_Pict_Time)
      .method("fn_Reset", &PROTO::fn_Reset);
  // _b_Next is a property, so setting it by name goes through set_b_Next. fn_Null erases the whole
  // preference store and makes may_save() refuse later saves.
  reg.add<GAME>("GAME")
      .field("_cur_Fly", &GAME::_cur_Fly)
      .field("_pref_Kran_Point", &GAME::_pref_Kran_Point)
      .field("_pref_Baza", &GAME::_pref_Baza)
      .field("timeScale", &GAME::timeScale)
      .field("_Controler", &GAME::_Controler)
      .field("_b_Next_But", &GAME::_b_Next_But)
      .field("_x_steep", &GAME::_x_steep)
      .field("i_Room", &GAME::i_Room)
      .property("_b_Next", &GAME::_b_Next, &GAME::set_b_Next)
      .method("fn_Vic", &GAME::fn_Vic)
      .method("fn_Null", &GAME::fn_Null);
  reg.add<LEVEL>("LEVEL");
  reg.add<Help>("Help").field("_b_Stay", &Help::_b_Stay);
  reg.add<HideOnTap>("HideOnTap");
  reg.add<Settings>("Settings")
      .field("_but_Sound", &Settings::_but_Sound)
      .field("_but_Vibro", &Settings::_but_Vibro)
      .method("fn_Sound_Toggle", &Settings::fn_Sound_Toggle)
      .method("fn_Vibro_Toggle", &Settings::fn_Vibro_Toggle);
}

}  // namespace game
