#include "economy/Point_Hp.h"

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"

namespace game {

eng::Routine Point_Hp::ie_A() {
  if (_menu) co_return;
  if (ALL::_) {
    ALL::_->fn_Analitic("Aid-kit:", ALL::_->_anal_aid);
    ALL::_->_anal_aid += 1;
  }
  eng::Ref<Point_Hp> self = this;
  menu_open(
      _menu, _pref_menu_Hp, _price,
      [self] {
        if (self) self->fn_Buy();
      },
      [self] {
        if (self) self->fn_Close();
      });
  co_return;
}

void Point_Hp::on_destroy() {
  // A menu outliving its point would keep the game paused with nobody to close it.
  if (_menu) fn_Close();
}

void Point_Hp::fn_Buy() {
  Unit* hero = HERO::_ ? HERO::_->_Unit.get() : nullptr;
  if (!hero || !PROTO::_) {
    fn_Close();
    return;
  }
  if (!PROTO::_->fn_Many_Plus(-_price)) return;
  hero->fn_Hp_Delta(hero->_max_hp);
  if (GAME::_) GAME::_->fn_Save_Dress();  // the money paid is kept at once
  fn_Close();
}

void Point_Hp::fn_Close() { menu_close(_menu); }

}  // namespace game
