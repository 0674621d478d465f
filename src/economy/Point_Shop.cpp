/*
 * Opens the shop through PROTO and then reports the visit, so a scene without ALL still gets its
 * shop.
 */
#include "economy/Point_Shop.h"

#include "characters/Support.h"
#include "flow/ALL.h"
#include "flow/PROTO.h"

namespace game {

eng::Routine Point_Shop::ie_A() {
  if (!PROTO::_) {
    complain(*this, "Point_Shop", "no PROTO in the scene: no shop to open");
    co_return;
  }
  PROTO::_->fn_ui_Shop(true, _n_type);
  ALL* all = ALL::_.get();
  if (!all) co_return;
  switch (_n_type) {
    case 0:
      // The event carries the count before this visit, because the increment is postfix.
      all->fn_Analitic("Gun:", all->_anal_gun++);
      break;
    case 1:
      all->fn_Analitic("Mask:", all->_anal_mask++);
      break;
    case 2:
      all->fn_Analitic("Skin:", all->_anal_skin++);
      break;
    default:
      break;
  }
}

}  // namespace game
