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

bool User_Fact::fn_Condition() { return Station_User::fn_Condition() && queued(_Fact.get()); }

bool User_Fact::fn_Wanted(Stack& _item) { return Station_User::fn_Wanted(_item) && queued(_Fact.get()); }

}  // namespace game
