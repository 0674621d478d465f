/*
 * Sells a thief from a pause menu that shows a moving copy of it. ie_A opens the menu and, if its
 * slot and the template exist, has show_preview clone the thief, keep its model and fit it to the
 * slot. fn_Buy takes the money before it clones the real thief into the world, and a completed
 * purchase ends in fn_Close, which resumes the game.
 */
#include "economy/Point_Thif.h"

#include "characters/Ctrl.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Thif.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/anim/Animator.h"

namespace game {

eng::Routine Point_Thif::ie_A() {
  if (_menu) co_return;
  if (ALL::_) {
    ALL::_->fn_Analitic("Thief:", ALL::_->_anal_thief);
    ALL::_->_anal_thief += 1;
  }
  // The menu's buttons keep these callbacks, so they hold a reference that can be tested rather
  // than a bare this, which could dangle once the point is gone.
  eng::Ref<Point_Thif> self = this;
  bool open = menu_open(
      _menu, _pref_menu_Thif, _price,
      [self] {
        if (self) self->fn_Buy();
      },
      [self] {
        if (self) self->fn_Close();
      });
  if (!open) co_return;
  eng::GameObject* panel = menu_panel(_menu);
  eng::GameObject* slot = panel ? panel->child(3) : nullptr;
  if (!slot)
    complain(*this, "Point_Thif", "menu " + _pref_menu_Thif->name + " has no preview slot (panel child 3)");
  else if (!_pref_Obj)
    complain(*this, "Point_Thif", "_pref_Obj is not set: no thief to show or sell");
  else
    show_preview(*slot);
}

void Point_Thif::show_preview(eng::GameObject& _slot) {
  eng::GameObject* canvas = PROTO::_ ? PROTO::_->_ui_Canvas.get() : nullptr;
  eng::GameObject* clone = world().clone(*_pref_Obj, canvas ? canvas : &_slot);
  eng::GameObject* preview = clone;
  if (Unit* u = clone->find<Unit>()) {
    if (Ctrl* driver = clone->find<Ctrl>()) driver->set_enabled(false);
    if (Body* suit = clone->find_in_children<Body>(true)) suit->fn_();
    if (eng::Animator* an = u->_Animat.get()) {
      an->apply_root_motion = false;
      // The open menu has set the time scale to 0; on scaled time the run would stand still.
      an->update_on_unscaled_time = true;
      an->play("Run", 0, world().random.value());
    }
    u->set_enabled(false);
    if (u->_Ataka) u->_Ataka->stop_all_routines();
    if (eng::GameObject* model = clone->child(0)) {
      preview = model;
      // Taken out before the clone is destroyed, so only the figure stays in the slot.
      model->set_parent(&_slot, true);
      world().destroy(clone);
    } else {
      complain(*this, "Point_Thif",
               "_pref_Obj " + _pref_Obj->name + " has no model at child 0: the whole thief is shown");
    }
  }
  preview->name = eng::strip_clone_suffix(preview->name);
  preview->set_parent(&_slot, true);

  eng::GameObject* r = preview->child(1);
  float h = r ? r->transform.local_scale().y : 0;
  if (!r || h == 0) {
    complain(*this, "Point_Thif",
             "preview " + preview->name + " has no child 1 with a height (local y scale) to fit by");
    return;
  }
  float s = kPreview_Height / h;
  glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::inverse(r->transform.local_rotation());
  preview->transform.set_local_rotation(q);
  // Puts child 1 on the slot's origin by cancelling its scaled and turned offset. With a height of
  // 2, s is 500; an unrotated child 1 at (0, 1, 0) gives the position (0, -500, 0).
  preview->transform.set_local_position(s * (q * -r->transform.local_position()));
  preview->transform.set_local_scale(glm::vec3(s));
}

void Point_Thif::on_destroy() {
  // A menu outliving its point would keep the game paused with nobody to close it.
  if (_menu) fn_Close();
}

void Point_Thif::fn_Buy() {
  if (!_pref_Obj) {
    complain(*this, "Point_Thif", "_pref_Obj is not set: there is no thief to sell");
    return;
  }
  // The template is checked before this charge, so no money is taken when there is nothing to
  // clone; a refused charge leaves the menu open.
  if (!PROTO::_ || !PROTO::_->fn_Many_Plus(-_price)) return;
  if (GAME::_) GAME::_->fn_Save_Dress();  // the money paid is kept at once
  eng::Transform& me = object().transform;
  eng::GameObject* thief =
      world().clone(*_pref_Obj, me.position(), me.rotation(), GAME::_ ? &GAME::_->object() : nullptr);
  if (Thif* driver = thief->find<Thif>())
    driver->fn_();
  else
    complain(*this, "Point_Thif", "_pref_Obj " + _pref_Obj->name + " has no Thif: the thief stands still");
  fn_Close();
}

void Point_Thif::fn_Close() { menu_close(_menu); }

}  // namespace game
