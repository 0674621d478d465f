/*
 * Tells the registry two things about the flow kinds: which members can be reached by name, and
 * what a scene must provide for them. The rules chained with check sit beside the fields they
 * judge. Rules that hold across kinds, such as run guards starting at 0, come from
 * register_checks, which walks the kinds already registered, so register_flow has to run before
 * it.
 */
#include "flow/register_flow.h"

#include "flow/ALL.h"
#include "flow/AnalyticsManager.h"
#include "flow/Cam_Fight.h"
#include "flow/Celebrate.h"
#include "flow/GAME.h"
#include "flow/Help.h"
#include "flow/HideOnTap.h"
#include "flow/LEVEL.h"
#include "flow/Loading.h"
#include "flow/Next.h"
#include "flow/PROTO.h"
#include "flow/Settings.h"
#include "flow/User_Next.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"
#include "production/register_bases.h"

namespace game {

namespace {

namespace check = eng::check;

// Every room (children 1 and up of the level root) starts with its exit gate.
check::Rule rooms_have_gates() {
  // With children 0, 1 and 2, child 0 is tested as the construction area and 1 and 2 as rooms. The
  // loop goes on after a fault, so each bad room is reported, and fault_at places the fault on the
  // room instead of the level root. A first child without a Next is named in the message, to tell
  // it from a room with no children. An empty root gives just the construction area's fault.
  return [](eng::CheckCtx& c) {
    const eng::GameObject& root = c.object();
    if (!root.child(0)) c.fault("child #0", "missing: the construction area");
    for (std::size_t i = 1; i < root.child_count(); ++i) {
      const eng::GameObject* gate = root.child(i)->child(0);
      if (!gate || !check::component_of(*gate, "Next"))
        c.fault_at(
            *root.child(i), "child #0",
            gate ? gate->name + " has no Next: it is not the room's exit gate" : "missing: the room's exit gate");
    }
  };
}

}  // namespace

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
  // The paths count children from 0 at each step: "#1/#0/#2" is the canvas's second child, then
  // its first child, then the third child of that. Reordering objects under the canvas can
  // therefore break a rule even when their names stay the same. The lower bound on _many agrees
  // with restore_money, which skips a stored amount below 0 and accepts 0 itself.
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
      .method("fn_Reset", &PROTO::fn_Reset)
      // Its canvas screens by index, the sound and icon tables by index, its templates.
      .check(check::set("_ui_Canvas"))
      .check(check::child_of("_ui_Canvas", "#0", "the help screen"))
      .check(check::child_of("_ui_Canvas", "#1/#0/#0/#1/#0", "the in-game panel's progress bar"))
      .check(check::child_of("_ui_Canvas", "#1/#0/#1", "the joystick"))
      .check(check::child_of("_ui_Canvas", "#1/#0/#2", "the money label"))
      .check(check::child_of("_ui_Canvas", "#1/#0/#3", "the shop button"))
      .check(check::child_of("_ui_Canvas", "#2/#0", "the defeat screen's button"))
      .check(check::child_of("_ui_Canvas", "#3/#0", "the victory screen's button"))
      .check(check::entries("_pref_Sound", 12))
      .check(check::entries("_pref_Audio", 6))
      .check(check::files("_pref_Audio", "sounds", ".wav"))
      .check(check::entries("_tx_Use_S", 9))
      .check(check::files("_tx_Use_S", "textures"))
      .check(check::set("_pref_ui_Sms"))
      .check(check::set("_pref_Shop"))
      .check(check::names_kind("_pref_Shop", "SHOP"))
      .check(check::set("_pref_ui_Shop"))
      .check(check::set("_pref_Sms"))
      .check(check::set("_pref_Sms_Jewl"))
      .check(check::names_kind("_pref_Sms_Jewl", "Sms"))
      .check(check::set("_pref_Hp"))
      .check(check::names_kind("_pref_Hp", "Hp"))
      .check(check::set("_pref_Use"))
      .check(check::names_kind("_pref_Use", "Use"))
      .check(check::keyed("_cur_Soft"))
      .check(check::keyed("_cur_Para"))
      .check(check::keyed("_cur_Acc"))
      .check(check::keyed("_cur_Break"))
      .check(check::keyed("_cur_On"))
      .check(check::keyed("_cur_Zig_Zag"))
      .check(check::at_least("_many", 0));
  // timeScale has to be above 0, so 0 itself is a fault, while PROTO's _many may be 0.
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
      .method("fn_Null", &GAME::fn_Null)
      .check(check::keyed("_cur_Fly"))
      .check(check::above("timeScale", 0))
      .check(check::text("_Controler"));
  // register_layout_checks adds a second rule under this same name: the groups in the construction
  // area must not overlap.
  reg.add<LEVEL>("LEVEL").check(rooms_have_gates());
  reg.add<Help>("Help")
      .field("_b_Stay", &Help::_b_Stay)
      .check(check::child("#0", "the hint arrow"))
      .check(check::child("#1", "the hint target"));
  reg.add<HideOnTap>("HideOnTap");
  // Settings::start only logs a missing button and carries on; the two set rules bring it up in
  // the scene check. It also wires both taps itself, so binding these methods to the same buttons
  // again would flip the choice twice.
  reg.add<Settings>("Settings")
      .field("_but_Sound", &Settings::_but_Sound)
      .field("_but_Vibro", &Settings::_but_Vibro)
      .method("sound_toggle", &Settings::sound_toggle)
      .method("vibro_toggle", &Settings::vibro_toggle)
      .check(check::set("_but_Sound"))
      .check(check::set("_but_Vibro"));

  // The prefix of _corr_Active matters: register_checks gives fields whose names begin with
  // "_corr_" a rule that holds them at 0, because a stored count above 0 would keep the routine
  // from ever running.
  reg.add<Next>("Next")
      .field("_Col", &Next::_Col)
      .field("_corr_Active", &Next::_corr_Active)
      .check(check::child("#3", "the part hidden once the gate opens"));
  // Registered through add_user, as a Station_User kind, with the gate it serves as the one field
  // added here. That gate's Next is destroyed after the hand-over.
  add_user<User_Next>(reg, "User_Next").field("_Next", &User_Next::_Next);
}

}  // namespace game
