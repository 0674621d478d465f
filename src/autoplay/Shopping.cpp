// The bot's money and shopping: printers are switched on and emptied until the cheapest piece
// it does not own is affordable (a weapon first, since the fights need one), then the shop is
// opened from the in-game screen, the piece bought, and the shop closed.
#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Dress.h"
#include "economy/SHOP.h"
#include "flow/PROTO.h"
#include "platform/ui/Widgets.h"
#include "stations/Printer_X.h"

namespace game::autoplay {

namespace {

Unit* hero() { return HERO::_ ? HERO::_->_Unit.get() : nullptr; }

bool owns(const Unit& u, const std::string& name) {
  return std::find(u._str_dress_S.begin(), u._str_dress_S.end(), name) != u._str_dress_S.end();
}

// Three owned pieces (the suit he starts in and two bought) are what the store needs to dress the
// hero again at the next level start.
constexpr std::size_t kEnough = 3;

bool owns_weapon(const Unit& u) {
  if (!PROTO::_) return false;
  for (auto& t : PROTO::_->_dress_pref_S)
    if (Dress* d = t ? t->find<Dress>() : nullptr; d && dynamic_cast<Ataka*>(d) && owns(u, d->dress_name()))
      return true;
  return false;
}

// What he should buy next: the cheapest piece of the catalogue he lacks, weapons before the
// rest, until he owns enough; 0 when nothing.
float wanted_price(const Unit& u) {
  if (!PROTO::_ || u._str_dress_S.size() >= kEnough) return 0;
  float best = 0;
  bool best_weapon = false;
  for (auto& t : PROTO::_->_dress_pref_S) {
    Dress* d = t ? t->find<Dress>() : nullptr;
    if (!d || owns(u, d->dress_name())) continue;
    bool weapon = dynamic_cast<Ataka*>(d) != nullptr;
    if (best == 0 || (weapon && !best_weapon) || (weapon == best_weapon && d->_price < best)) {
      best = static_cast<float>(d->_price);
      best_weapon = weapon;
    }
  }
  return best;
}

}  // namespace

std::optional<Want> plan_shop(eng::World&, Memory& m) {
  SHOP* shop = SHOP::_.get();
  Unit* u = hero();
  if (!shop || !shop->object().active_in_hierarchy() || !u || !PROTO::_) return std::nullopt;
  float money = PROTO::_->_many;
  eng::GameObject* frame = shop->object().child(0);
  eng::GameObject* close = frame ? frame->child(0) : nullptr;

  // The piece to take: an owned weapon when he carries none (free to put on), else the cheapest
  // affordable one not owned, weapons first, while he owns too few.
  bool unarmed = !u->_Ataka && owns_weapon(*u);
  Dress* pick = nullptr;
  int pick_group = 0;
  eng::Button* pick_button = nullptr;
  for (std::size_t g = 0; g < shop->_type_S.size(); ++g)
    for (auto& b : shop->_type_S[g]._but_S) {
      Dress* d = b ? b->object().find_in_children<Dress>(true) : nullptr;
      if (!d) continue;
      if (unarmed) {
        if (g == 0 && owns(*u, d->dress_name()) && !pick) pick = d, pick_group = 0, pick_button = b.get();
        continue;
      }
      if (u->_str_dress_S.size() >= kEnough || owns(*u, d->dress_name()) || static_cast<float>(d->_price) > money)
        continue;
      bool better =
          !pick || (g == 0 && pick_group != 0) || (static_cast<int>(g) == pick_group && d->_price < pick->_price);
      if (better) pick = d, pick_group = static_cast<int>(g), pick_button = b.get();
    }
  if (!pick) return tap_on(close, "close the shop");
  if (shop->_group_Select != pick_group && pick_group < static_cast<int>(shop->_but_Gr_S.size()))
    return tap_on(&shop->_but_Gr_S[static_cast<std::size_t>(pick_group)]->object(),
                  "open the shop tab of " + pick->dress_name());
  if (!shop->_dress_Select || shop->_dress_Select->dress_name() != pick->dress_name())
    return tap_on(&pick_button->object(), "look at " + pick->dress_name());
  if (shop->_but_Buy && shop->_but_Buy->object().active_in_hierarchy() && shop->_menu_Buy &&
      shop->_menu_Buy->active_in_hierarchy()) {
    ++m.purchases;
    return tap_on(&shop->_but_Buy->object(), (unarmed ? "put on " : "buy ") + pick->dress_name());
  }
  return Want{Want::Kind::Nothing, {}, 0, nullptr, "wait for the buy panel"};
}

std::optional<Want> plan_printer(eng::World&, eng::GameObject& room, Memory& m) {
  std::vector<Printer_X*> printers;
  room.find_all_in_children(printers);
  Unit* u = hero();
  if (printers.empty() || !u || !PROTO::_ || !HERO::_) return std::nullopt;
  for (Printer_X* p : printers)
    if (p->_corr_Go <= 0)
      return Want{Want::Kind::Walk, p->object().transform.position(), 0.45f, nullptr, "switch a printer on"};
  float goal = wanted_price(*u);
  bool unarmed = !u->_Ataka && owns_weapon(*u);
  if (goal > 0 && PROTO::_->_many < goal) {
    Printer_X* fullest = printers.front();
    for (Printer_X* p : printers)
      if (p->_many_Finish_S.size() > fullest->_many_Finish_S.size()) fullest = p;
    eng::Transform& t = fullest->object().transform;
    return Want{Want::Kind::Walk, t.position() + 2.0f * t.forward(), 0.5f, nullptr, "collect printed money"};
  }
  // Back to the shop whenever the next piece is affordable (the shop closes itself when nothing
  // is), and once per room to put on an owned weapon.
  if ((goal > 0 && PROTO::_->_many >= goal) || (unarmed && m.shopped_in != &room)) {
    m.shopped_in = &room;
    eng::GameObject* panel = PROTO::_->_ui_Game ? PROTO::_->_ui_Game->child(0) : nullptr;
    if (eng::GameObject* button = panel ? panel->child(3) : nullptr) return tap_on(button, "open the shop");
  }
  return std::nullopt;
}

}  // namespace game::autoplay
