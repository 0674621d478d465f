/*
 * Sets a weapon up on its wearer and replaces the one worn before. Set-up finds the wearer, takes
 * the starting aim from the weapon's present rotation, hangs the weapon in the hand and starts the
 * firing routines. Without an animator it still fires, but it is not moved to a hand and no chest
 * is turned.
 */
#include "economy/Ataka.h"

#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Fade.h"
#include "flow/Scene.h"
#include "platform/anim/Animator.h"

namespace game {

Ataka* Ataka::fn_() {
  Unit* u = find_wearer();
  if (!u) return this;
  _Unit = u;
  eng::Animator* ani = u->_Animat.get();
  if (!ani) complain(*this, "Ataka", "the wearer has no animator: the weapon stays where it is");
  _trn_Upper = ani ? ani->bone(eng::Bone::Chest) : nullptr;

  eng::Transform& t = object().transform;
  _v_Body = _v_Hips = t.forward();
  _q_Hips = t.rotation();
  _q_Body = t.rotation() * eng::euler_to_quat(u->_v_Correct_Body);
  u->_Ataka = this;

  if (ani) {
    fade_state(*ani, "Idle_" + _name_atak, 0.15f);
    if (eng::GameObject* hand = ani->bone(eng::Bone::RightHand)) {
      object().set_parent(hand, true);
      t.set_local_position({0.129f, 0.0188f, -0.058f});
      t.set_local_euler({5, 77.18f, 255});
      // Cancels the figure's own scale: under a model scaled by 2 the weapon gets 0.5.
      t.set_local_scale(glm::vec3(unscale(*u)));
    } else {
      complain(*this, "Ataka", "the wearer's figure has no RightHand bone to hold the weapon");
    }
  }
  colliders_off();
  start_routine(ie_Start());
  settle_outfit();
  return this;
}

void Ataka::fn_Info() { info_texts("Distance\nReload", number_text(_distance) + "\n" + number_text(_reload)); }

void Ataka::swap_onto(Unit& u) {
  if (u._Ataka) retire(u._Ataka->object());
  if (Ataka* a = world().clone(object(), &u.object())->find<Ataka>()) a->fn_();
}

}  // namespace game
