/*
 * Builds the shop screen from the catalogue, then brings its captions, hero copy and buy panel in
 * line with what the hero owns and wears. fn_ must come first: it resolves the hero and the
 * frame's buttons that the routines read later, then starts ie_Draw, which pauses the game, fills
 * the lists and goes on to ie_Update_Text. Tab clicks go to fn_Group and card clicks to fn_But,
 * which records the selection for ie_Select_Dress.
 */
#include "economy/SHOP.h"

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Widgets.h"

namespace game {

using eng::GameObject;

namespace {

constexpr glm::vec4 kBlack{0, 0, 0, 1};
constexpr glm::vec4 kGreen{0, 0.8f, 0, 1};
constexpr glm::vec4 kTabIdle{0.9f, 0.9f, 0.9f, 1};

eng::Text* first_text(GameObject* o) { return o ? o->find_in_children<eng::Text>(true) : nullptr; }

// Shop copies are pictures: their own behaviours must not act (a weapon copy would aim).
void still(GameObject& copy) {
  std::vector<Dress*> pieces;
  copy.find_all_in_children(pieces, true);
  for (Dress* d : pieces) d->set_enabled(false);
}

}  // namespace

GameObject* SHOP::frame_child(std::size_t i) const {
  GameObject* frame = object().child(0);
  return frame ? frame->child(i) : nullptr;
}

eng::Text* SHOP::money_text() const { return first_text(frame_child(1)); }

bool SHOP::owned(const std::string& name) const { return _Unit && Dress::owns_outfit(*_Unit, name); }

bool SHOP::worn(const std::string& name) const {
  if (!_Unit) return false;
  for (Dress* d : {static_cast<Dress*>(_Unit->_Ataka.get()), static_cast<Dress*>(_Unit->_Mask.get()),
                   static_cast<Dress*>(_Unit->_Body.get())})
    if (d && d->dress_name() == name) return true;
  return false;
}

void SHOP::fn_(int _n_type) {
  _group_Select = _n_type;
  _ = this;
  _Unit = HERO::_ ? HERO::_->_Unit.get() : nullptr;
  if (!_Unit) complain(*this, "SHOP", "there is no hero: nothing can be bought");
  if (!object().child(0))
    complain(*this, "SHOP", "needs its frame as child 0 (close button, money, preview, buy panel)");

  GameObject* hero_button = frame_child(2);
  _but_Hero = hero_button ? hero_button->find<eng::Button>() : nullptr;
  if (!_but_Hero) complain(*this, "SHOP", "frame child 2 is not a button: no hero preview");

  if (eng::Button* close = frame_child(0) ? frame_child(0)->find<eng::Button>() : nullptr)
    close->add_click([] {
      if (PROTO::_) PROTO::_->fn_ui_Shop(false, 0);
    });
  else
    complain(*this, "SHOP", "frame child 0 is not a button: the shop cannot be closed");

  _menu_Buy = frame_child(4);
  _but_Buy = _menu_Buy ? _menu_Buy->find_in_children<eng::Button>(true) : nullptr;
  if (_but_Buy)
    _but_Buy->add_click([this] {
      if (_dress_Select && _Unit) _dress_Select->fn_Dress(_Unit.get());
    });
  else
    complain(*this, "SHOP", "frame child 4 (the buy panel) holds no button");

  start_routine(ie_Draw());
}

eng::Routine SHOP::ie_Draw() {
  world().time.scale = 0;
  GameObject* lists = object().child(1);
  GameObject* tabs = object().child(2);
  if (!lists || !tabs)
    complain(*this, "SHOP", "needs the parent of the item lists (child 1) and of the tabs (child 2)");
  if (!_pref_Scroll || !_pref_But_Group || !_pref_But)
    complain(*this, "SHOP", "_pref_Scroll, _pref_But_Group and _pref_But must all be set");
  _scr_S.clear();
  _but_Gr_S.clear();
  for (std::size_t i = 0; i < _type_S.size(); ++i) {
    TypeX& group = _type_S[i];
    group._but_S.clear();
    GameObject* scroll = lists && _pref_Scroll ? world().clone(*_pref_Scroll, lists) : nullptr;
    if (scroll) scroll->transform.set_local_position({0, -1, 0});
    // Added even when null, so index i means the same group in _scr_S, _but_Gr_S and _type_S, as
    // fn_Group expects.
    _scr_S.emplace_back(scroll);

    eng::Button* tab =
        tabs && _pref_But_Group ? world().clone(_pref_But_Group->object(), tabs)->find<eng::Button>() : nullptr;
    _but_Gr_S.emplace_back(tab);
    if (tab) {
      if (eng::Text* label = first_text(&tab->object())) label->text = group._name;
      tab->add_click([this, i] { fn_Group(static_cast<int>(i)); });
    }

    GameObject* holder = scroll ? scroll->find_path("#0/#0/#0") : nullptr;
    if (scroll && !holder) complain(*this, "SHOP", "_pref_Scroll has no content holder at child 0/0/0");
    for (std::size_t j = 0; j < group._dress_S.size(); ++j) {
      GameObject* piece = group._dress_S[j].get();
      if (!piece || !piece->find<Dress>()) {
        complain(*this, "SHOP",
                 "_type_S[" + std::to_string(i) + "]._dress_S[" + std::to_string(j) + "] is not an outfit");
        continue;
      }
      if (!holder || !_pref_But) continue;
      GameObject* card = world().clone(_pref_But->object(), holder);
      eng::Button* button = card->find<eng::Button>();
      group._but_S.emplace_back(button);
      // Numbered by position among the buttons, not by j: if piece 1 is skipped as no outfit,
      // piece 2 gets the card name 1.
      card->name = std::to_string(group._but_S.size() - 1);
      GameObject* copy = world().clone(*piece, card);
      copy->name = eng::strip_clone_suffix(copy->name);
      fit(*copy);
      if (auto* ani = copy->find_in_children<eng::Animator>(true); ani && GAME::_ && !GAME::_->_Controler.empty())
        ani->set_controller(GAME::_->_Controler);
      still(*copy);
      if (button)
        button->add_click([this, b = eng::Ref<eng::Button>(button)] {
          if (b) fn_But(b.get());
        });
    }
  }
  // Runs after the loop because it hides every list but the selected one, and all of them must
  // exist by then.
  fn_Group(_group_Select);
  start_routine(ie_Update_Text());
  co_return;
}

// Scales the copy so that child 1, whose local y scale serves as the height, comes to 400 units,
// then turns it and centres it on the card. For a height of 2, s is 200; an unrotated child 1 at
// (0, 1, 0) moves the copy to (0, -200, 0). A height near zero is refused before the division.
void SHOP::fit(GameObject& copy) {
  GameObject* r = copy.child(1);
  float h = r ? r->transform.local_scale().y : 0;
  if (std::abs(h) < 1e-6f) {
    complain(*this, "SHOP", "outfit " + copy.name + " needs a child 1 with a y scale (its height) to fit its card");
    return;
  }
  float s = 400 / h;
  glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::inverse(r->transform.local_rotation());
  copy.transform.set_local_rotation(q);
  copy.transform.set_local_position(s * (q * -r->transform.local_position()));
  copy.transform.set_local_scale(glm::vec3(s));
}

void SHOP::fn_Group(int _i) {
  _group_Select = _i;
  for (auto& tab : _but_Gr_S)
    if (tab)
      if (auto* img = tab->object().find<eng::Image>()) img->color = kTabIdle;
  for (auto& list : _scr_S)
    if (list) list->set_active(false);
  // A negative index selects no group: the tabs are idle and the lists hidden by now.
  if (_i < 0) return;
  auto i = static_cast<std::size_t>(_i);
  if (i < _but_Gr_S.size() && _but_Gr_S[i])
    if (auto* img = _but_Gr_S[i]->object().find<eng::Image>()) img->color = _c_Bg_Group;
  if (i < _scr_S.size() && _scr_S[i]) _scr_S[i]->set_active(true);
}

// Rewrites the money and the card captions from the current state, then waits for the buy panel to
// settle before it replaces the hero copy. Owned pieces show no price, and worn ones get the mark.
eng::Routine SHOP::ie_Update_Text() {
  float many = PROTO::_ ? PROTO::_->_many : 0;
  if (eng::Text* t = money_text()) t->text = PROTO::money_text(many);
  for (TypeX& group : _type_S)
    for (auto& button : group._but_S) {
      if (!button) continue;
      Dress* piece = button->object().find_in_children<Dress>(true);
      eng::Text* caption = first_text(&button->object());
      if (!piece || !caption) continue;
      caption->color = kBlack;
      // Reset on each pass, since a piece worn last time was left at the larger size 92 and may
      // now be merely owned.
      caption->font_size = 64;
      std::string name = piece->dress_name();
      if (owned(name)) {
        caption->text.clear();
        if (worn(name)) {
          caption->text = "✓";
          caption->font_size = 92;
        }
      } else {
        caption->text = std::to_string(piece->_price) + "$";
        if (many >= static_cast<float>(piece->_price)) caption->color = kGreen;
      }
    }
  co_await ie_Select_Dress();
  rebuild_preview();
}

void SHOP::rebuild_preview() {
  float phase = 0;
  if (_Animator) {
    // Kept from the old copy so that the new one takes up the animation at the same point instead
    // of jumping to the start.
    phase = _Animator->normalized_time(0);
    world().destroy(&_Animator->object());
    _Animator.reset();
  }
  Unit* u = _Unit.get();
  if (!u || !u->_Animat || !_but_Hero) return;

  // The copy shows the hero, not what he carries.
  std::vector<std::pair<eng::Ref<GameObject>, eng::Ref<GameObject>>> riders;  // item, its parent
  // The carried items are lifted off the live model while it is cloned and put back afterwards.
  // Each parent is noted before its item is detached, as it could not be read later.
  for (GameObject* o : Body::riders_of(*u)) {
    riders.emplace_back(o, o->parent());
    o->set_parent(nullptr, true);
  }
  GameObject* copy = world().clone(u->_Animat->object(), &_but_Hero->object());
  for (auto& [item, parent] : riders)
    if (item) item->set_parent(parent.get(), true);

  copy->name = eng::strip_clone_suffix(copy->name);
  still(*copy);
  _Animator = copy->find_in_children<eng::Animator>(true);
  if (!_Animator) return;
  // Station tools hang off the spine (the paint tank); the preview shows the figure alone.
  if (GameObject* spine = _Animator->bone(eng::Bone::Spine))
    for (std::size_t k = spine->child_count(); k > 1; --k) world().destroy(spine->child(k - 1));
  _Animator->update_on_unscaled_time = true;
  if (_Animator->controller()) _Animator->play(_Animator->current_state(0), 0, phase);

  eng::Transform& me = object().transform;
  eng::Transform& t = copy->transform;
  t.set_local_position(100.0f * me.forward() - 380.0f * me.up());
  t.set_local_euler({5, 200, 2});
  t.set_local_scale(glm::vec3(300));
}

void SHOP::fn_But(eng::Button* in_But) {
  if (PROTO::_) PROTO::_->fn_Vibro(0, _Unit.get());
  // The selection is the copy on the card, not the catalogue's piece; a button without one clears
  // it, and ie_Select_Dress then does nothing.
  _dress_Select = in_But ? in_But->object().find_in_children<Dress>(true) : nullptr;
  start_routine(ie_Select_Dress());
}

// Refills the buy panel for the selected piece in two steps a frame apart, with the panel hidden
// in between. The button is offered only when the matching slot is empty or holds a piece of
// another name.
eng::Routine SHOP::ie_Select_Dress() {
  if (!_dress_Select) co_return;
  if (_menu_Buy) _menu_Buy->set_active(false);
  std::string name = _dress_Select->dress_name();
  if (eng::Text* caption = _but_Buy ? first_text(&_but_Buy->object()) : nullptr)
    caption->text = owned(name) ? "Equip " : std::to_string(_dress_Select->_price) + "$ ";
  _dress_Select->fn_Info();

  co_await eng::next_frame();

  if (_but_Buy) _but_Buy->object().set_active(false);
  // Read again after the wait, because the piece may have been destroyed during that frame.
  Dress* selected = _dress_Select.get();
  // The slot to compare with follows the open tab, not the piece itself: 0 weapon, 1 mask, 2 suit.
  // A catalogue group beyond these gets no buy button.
  if (selected && _Unit && _but_Buy && _group_Select >= 0 && _group_Select <= 2) {
    Dress* on = _group_Select == 0   ? static_cast<Dress*>(_Unit->_Ataka.get())
                : _group_Select == 1 ? static_cast<Dress*>(_Unit->_Mask.get())
                                     : static_cast<Dress*>(_Unit->_Body.get());
    if (!on || on->dress_name() != selected->dress_name()) _but_Buy->object().set_active(true);
  }
  if (_menu_Buy) _menu_Buy->set_active(true);
}

}  // namespace game
