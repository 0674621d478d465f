/*
 * Binds the character components to string names in the engine's registry, so that they and their
 * listed members can be reached by name. A chain starts with the type, adds the members it
 * exposes, and may end with checks on the object that carries the component. The strings repeat
 * the C++ member names by hand, so renaming a member means deciding whether its string changes
 * too.
 */
#include "characters/register_characters.h"

#include "characters/Bot.h"
#include "characters/Ctrl.h"
#include "characters/HERO.h"
#include "characters/Hp.h"
#include "characters/JOY.h"
#include "characters/Sms.h"
#include "characters/Unit.h"
#include "characters/Use.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Canvas.h"
#include "production/Stack.h"

namespace game {

namespace check = eng::check;

void register_characters(eng::Registry& reg) {
  reg.add<Ctrl>("Ctrl");
  // Stack size, speed and magnet radius may be zero, but maximum health must be above it. _klan is
  // held to 0 or 1 because the weapon picks its enemy layer by testing for 0: a 2 would count as
  // team 1 and aim at team 0.
  reg.add<Unit>("Unit")
      .field("_magnit_radius", &Unit::_magnit_radius)
      .field("_stack_max", &Unit::_stack_max)
      .field("_pref_Item_S", &Unit::_pref_Item_S)
      .field("_max_hp", &Unit::_max_hp)
      .field("_all_hp", &Unit::_all_hp)
      .field("_speed", &Unit::_speed)
      .field("_klan", &Unit::_klan)
      .field("_v_Correct_Body", &Unit::_v_Correct_Body)
      .field("_stack_S", &Unit::_stack_S)
      .field("_str_dress_S", &Unit::_str_dress_S)
      .field("_Hp", &Unit::_Hp)
      .field("_Use", &Unit::_Use)
      .field("_Sms", &Unit::_Sms)
      .field("_Rigid", &Unit::_Rigid)
      .field("_col_Caps", &Unit::_col_Caps)
      .field("_Ataka", &Unit::_Ataka)
      .field("_Mask", &Unit::_Mask)
      .field("_Body", &Unit::_Body)
      .field("_Skin", &Unit::_Skin)
      .field("_Animat", &Unit::_Animat)
      .field("_Agent", &Unit::_Agent)
      .field("_col_S", &Unit::_col_S)
      .field("_kol_corr_Use", &Unit::_kol_corr_Use)
      .field("_col_Use_L", &Unit::_col_Use_L)
      .field("_corr_Color", &Unit::_corr_Color)
      .method("fn_Stack_Sort", &Unit::fn_Stack_Sort)
      .method("fn_Stack_Droop", &Unit::fn_Stack_Droop)
      .method("fn_Stack_Go", &Unit::fn_Stack_Go)
      .method("fn_Destroy", &Unit::fn_Destroy)
      .check(check::at_least("_stack_max", 0))
      .check(check::above("_max_hp", 0))
      .check(check::at_least("_speed", 0))
      .check(check::within("_klan", 0, 1))
      .check(check::at_least("_magnit_radius", 0));
  // The Unit must sit on the same object as HERO, not merely somewhere in its tree.
  reg.add<HERO>("HERO")
      .field("_input_speed", &HERO::_input_speed)
      .field("_Unit", &HERO::_Unit)
      .check(check::same_object("Unit", "the hero does not move"));
  reg.add<Bot>("Bot")
      .field("_Ani", &Bot::_Ani)
      .check(check::in_tree("Animator", "the figure cannot hold the station tools"));
  reg.add<JOY>("JOY")
      .field("_show", &JOY::_show)
      .field("m_Raycaster", &JOY::m_Raycaster)
      .field("_v_Start", &JOY::_v_Start)
      .field("_v_Delta", &JOY::_v_Delta)
      .field("_v_Joy_2d", &JOY::_v_Joy_2d)
      .field("_v_Joy_3d", &JOY::_v_Joy_3d)
      .check(check::set("m_Raycaster"));
  // Both paths count children from zero and follow the template layout given in Use.h, so
  // reordering the template's children breaks them.
  reg.add<Use>("Use")
      .field("_mat_Circ", &Use::_mat_Circ)
      .field("_mat_Icon", &Use::_mat_Icon)
      .check(check::child("#0", "the ring's renderer"))
      .check(check::child("#2", "the icon's renderer"));
  reg.add<Sms>("Sms").field("_text_L", &Sms::_text_L);
  // A slash goes down one level: #0/#1 is the second child of the first child.
  reg.add<Hp>("Hp")
      .field("_trn_Pivot", &Hp::_trn_Pivot)
      .field("_trn_Line", &Hp::_trn_Line)
      .check(check::child("#0/#0", "the bar's background"))
      .check(check::child("#0/#1", "the bar's fill line"));
}

}  // namespace game
