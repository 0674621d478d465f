/*
 * Sizes a health bar for a given maximum and keeps it facing the camera; Unit::fn_Hp_Delta scales
 * the fill.
 */
#include "characters/Hp.h"

#include "characters/Support.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"

namespace game {

Hp* Hp::fn_(float _max_hp) {
  _trn_Pivot = object().child(0);
  eng::GameObject* back = _trn_Pivot ? _trn_Pivot->child(0) : nullptr;
  _trn_Line = _trn_Pivot ? _trn_Pivot->child(1) : nullptr;
  if (!back || !_trn_Line) {
    complain(*this, "Hp", "needs a pivot (child 0) holding a background (its child 0) and a fill line (its child 1)");
    return this;
  }
  // One health point is 0.01 wide: a maximum of 100 gives a 1.05 background and a fill line at
  // -0.5.
  back->transform.set_local_scale({_max_hp * 0.01f + 0.05f, 1, 1});
  _trn_Line->transform.set_local_position({-0.005f * _max_hp, 0, -0.01f});
  return this;
}

void Hp::late_update() {
  // Drops the character's turn first; turning the parent after the pivot would turn the pivot too.
  object().transform.set_rotation(glm::quat(1, 0, 0, 0));
  if (eng::Camera* cam = main_camera(world()))
    if (_trn_Pivot) _trn_Pivot->transform.set_rotation(cam->transform().rotation());
  if (world().input.key("I")) object().set_active(false);
}

}  // namespace game
