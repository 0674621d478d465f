/*
 * Registers the effects with their settings, their named operations and the checks on both.
 * fx_Enable, fx_Trn_Loop and fx_Area declare this function a friend, which lets it name their
 * private members; its signature must keep matching those declarations.
 */
#include "effects/register_effects.h"

#include "effects/DestroyDelay.h"
#include "effects/DestroyFx.h"
#include "effects/HideObject.h"
#include "effects/Obst.h"
#include "effects/fx_Area.h"
#include "effects/fx_Enable.h"
#include "effects/fx_Trn_Loop.h"
#include "platform/physics/Collider.h"
#include "platform/render/Particles.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"

namespace game {

namespace check = eng::check;

void register_effects(eng::Registry& reg) {
  // awake overwrites _v_Scale with the object's own scale.
  reg.add<fx_Enable>("fx_Enable").field("_v_Scale", &fx_Enable::_v_Scale);
  // The three _o fields are recorded afresh by run_trn after its wait, so values set beforehand do
  // not steer the tween. _speed has to be above 0 because a one-shot tween ends only when its time
  // reaches 1.
  reg.add<fx_Trn_Loop>("fx_Trn_Loop")
      .field("_cur", &fx_Trn_Loop::_cur)
      .field("_b_loop", &fx_Trn_Loop::_b_loop)
      .field("_wait", &fx_Trn_Loop::_wait)
      .field("_b_wait_rnd", &fx_Trn_Loop::_b_wait_rnd)
      .field("_speed", &fx_Trn_Loop::_speed)
      .field("_v_pos_o", &fx_Trn_Loop::_v_pos_o)
      .field("_v_pos_e", &fx_Trn_Loop::_v_pos_e)
      .field("_v_ang_o", &fx_Trn_Loop::_v_ang_o)
      .field("_v_ang_e", &fx_Trn_Loop::_v_ang_e)
      .field("_v_scl_o", &fx_Trn_Loop::_v_scl_o)
      .field("_v_scl_e", &fx_Trn_Loop::_v_scl_e)
      .field("_b_pos", &fx_Trn_Loop::_b_pos)
      .field("_b_ang", &fx_Trn_Loop::_b_ang)
      .field("_b_scl", &fx_Trn_Loop::_b_scl)
      .field("_b_Pause", &fx_Trn_Loop::_b_Pause)
      .field("_b_Destroy", &fx_Trn_Loop::_b_Destroy)
      .check(check::above("_speed", 0))
      .check(check::keyed("_cur"));
  reg.add<fx_Area>("fx_Area")
      .field("_BoxCollider", &fx_Area::_BoxCollider)
      .check(check::child("#0", "the mark shown while the hero is inside"));
  // Delayed calls use these two method names as strings, so they must not change on one side
  // alone.
  reg.add<DestroyFx>("DestroyFx")
      .field("ps", &DestroyFx::ps)
      .method("StopParticles", &DestroyFx::StopParticles)
      .method("DestroyParticles", &DestroyFx::DestroyParticles)
      .check(check::entries("ps", 1));
  reg.add<DestroyDelay>("DestroyDelay")
      .field("delay", &DestroyDelay::delay)
      .method("Init", &DestroyDelay::Init)
      .check(check::at_least("delay", 0));
  // isHide is static and shared by all these objects, so it is not a field of each one.
  reg.add<HideObject>("HideObject");
  reg.add<Obst>("Obst");
}

}  // namespace game
