/*
 * Fits a mask to its wearer: the two are linked, the mask's speed is handed over and its object is
 * moved under the head bone.
 */
#include "economy/Mask.h"

#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/Scene.h"
#include "platform/anim/Animator.h"

namespace game {

Mask* Mask::fn_() {
  Unit* u = find_wearer();
  if (!u) return this;
  _Unit = u;
  u->_speed = _speed;
  u->fn_Speed_Set(_speed);
  u->_Mask = this;

  eng::GameObject* head = u->_Animat ? u->_Animat->bone(eng::Bone::Head) : nullptr;
  if (head) {
    eng::Transform& t = object().transform;
    object().set_parent(head, true);
    t.set_local_position({0, 0, 0.015f});
    t.set_local_rotation(glm::quat(1, 0, 0, 0));
    t.set_local_scale(glm::vec3(unscale(*u)));
  } else {
    complain(*this, "Mask", "the wearer's figure has no Head bone to wear the mask on");
  }
  _col_S = colliders_off();
  settle_outfit();
  return this;
}

void Mask::fn_Info() { info_texts("Speed", number_text(_speed)); }

void Mask::swap_onto(Unit& u) {
  // The old mask goes first, because fn_ on the clone overwrites _Mask and the old one could no
  // longer be reached through it.
  if (u._Mask) retire(u._Mask->object());
  if (Mask* m = world().clone(object(), &u.object())->find<Mask>()) m->fn_();
}

}  // namespace game
