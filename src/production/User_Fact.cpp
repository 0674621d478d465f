/*
 * Narrows two inherited station tests, the running condition and the choice of item, to a factory
 * whose detail list still holds a live entry.
 */
#include "production/User_Fact.h"

namespace game {

namespace {

bool queued(const Fact* f) {
  if (!f) return false;
  for (auto& d : f->_stack_Detail_S)
    if (d) return true;
  return false;
}

}  // namespace

bool User_Fact::condition_holds() { return Station_User::condition_holds() && queued(_Fact.get()); }

bool User_Fact::wants_item(Stack& _item) { return Station_User::wants_item(_item) && queued(_Fact.get()); }

}  // namespace game
