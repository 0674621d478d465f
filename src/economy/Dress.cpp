/*
 * Holds what the outfit kinds share: paying, ownership, set-up helpers and the shop's info panel.
 * Putting a piece on charges for it unless its name is on the character's owned list, then hands
 * over to the kind's own swap. The set-up of the fresh clone adds the name to that list through
 * find_wearer, which is what makes the next time free.
 */
#include "economy/Dress.h"

#include <algorithm>
#include <cmath>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/SHOP.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

std::string Dress::dress_name() const { return eng::strip_clone_suffix(object().name); }

bool Dress::owns_outfit(const Unit& u, const std::string& name) {
  return std::find(u._str_dress_S.begin(), u._str_dress_S.end(), name) != u._str_dress_S.end();
}

void Dress::fn_Dress(Unit* _unit_Dress) {
  if (!_unit_Dress) {
    complain(*this, "Dress", "fn_Dress without a character to dress");
    return;
  }
  PROTO* hub = PROTO::_.get();
  if (hub) {
    hub->fn_Vibro(0, nullptr);
    hub->fn_Sound(7, nullptr);
  }
  // Ownership goes by name, so another clone of the same template counts as already paid for.
  if (!owns_outfit(*_unit_Dress, dress_name())) {
    if (!hub) {
      complain(*this, "Dress", "no PROTO to pay the price to; the piece is not put on");
      return;
    }
    if (_price < 0)
      complain(*this, "Dress", "_price " + std::to_string(_price) + " is below 0; nothing is charged");
    else if (!hub->fn_Many_Plus(-static_cast<float>(_price)))
      return;
  }
  swap_onto(*_unit_Dress);
  if (SHOP* shop = SHOP::_.get()) shop->start_routine(shop->ie_Update_Text());
  // A purchase or a change of what the hero wears is kept at once: the phone may end the game
  // with the shop still open.
  if (GAME::_ && HERO::_ && _unit_Dress == HERO::_->_Unit.get()) GAME::_->fn_Save_Dress();
}

Unit* Dress::find_wearer() {
  Unit* u = object().find_in_parents<Unit>();
  if (!u) {
    complain(*this, type_name(), "is not worn by anyone: no Unit on it or above it");
    return nullptr;
  }
  // Also covers pieces worn from the start, which never went through a purchase. The test keeps
  // the name from being listed twice.
  if (!owns_outfit(*u, dress_name())) u->_str_dress_S.push_back(dress_name());
  return u;
}

void Dress::settle_outfit() {
  object().name = dress_name();
  if (Unit* u = object().find_in_parents<Unit>())
    if (!owns_outfit(*u, object().name)) u->_str_dress_S.push_back(object().name);
}

std::vector<eng::Ref<eng::Collider>> Dress::colliders_off() {
  std::vector<eng::Collider*> found;
  object().find_all_in_children(found, true);
  std::vector<eng::Ref<eng::Collider>> out;
  for (eng::Collider* c : found) {
    c->set_enabled(false);
    out.emplace_back(c);
  }
  return out;
}

// Fills the first three texts in the order the search returns them, so the panel's child order
// decides which is which. Further texts are left alone.
void Dress::info_texts(const std::string& label, const std::string& values) {
  SHOP* shop = SHOP::_.get();
  eng::GameObject* panel = shop ? shop->_menu_Buy.get() : nullptr;
  if (!panel) return;
  std::vector<eng::Text*> texts;
  panel->find_all_in_children(texts, true);
  if (texts.size() < 3) {
    complain(*shop, "SHOP",
             "the buy panel needs three texts (name, label, values); it has " + std::to_string(texts.size()));
    return;
  }
  texts[0]->text = _name;
  texts[1]->text = label;
  texts[2]->text = values;
}

void Dress::retire(eng::GameObject& piece) {
  piece.set_active(false);
  piece.world().destroy(&piece);
}

float Dress::unscale(Unit& u) {
  eng::GameObject* model = u._Animat ? u._Animat->object().child(0) : nullptr;
  float x = model ? model->transform.local_scale().x : 1;
  // A scale of 2 returns 0.5 and one of 0.5 returns 2. Near zero the quotient would explode, so 1
  // is returned; a missing figure or child also gives 1.
  if (std::abs(x) < 1e-6f) {
    complain(*this, type_name(), "child 0 of the wearer's figure has x scale 0; the piece keeps scale 1");
    return 1;
  }
  return 1 / x;
}

}  // namespace game
