/*
 * Draws building details from a factory's pile to the character, one at a time. A routine started
 * in awake loops without end, looking for details within _magnit_radius; a touched detail only
 * tells which factory's pile to take from. The newest detail of that pile then flies, and the
 * search resumes once the flight has ended.
 */
#include "production/User_Detail.h"

#include "characters/Support.h"
#include "platform/physics/Physics.h"
#include "production/Fact.h"
#include "production/Stack_Detail.h"

namespace game {

namespace {

// The pile's newest detail, with missing entries taken off its top first.
Stack_Detail* newest(Fact& f) {
  while (!f._pallet_S.empty()) {
    eng::GameObject* o = f._pallet_S.back().get();
    if (Stack_Detail* d = o ? o->find<Stack_Detail>() : nullptr) return d;
    f._pallet_S.pop_back();
  }
  return nullptr;
}

}  // namespace

void User_Detail::awake() {
  User::awake();
  _magnit_radius = 1;
  start_routine(ie_Magnit());
}

eng::Routine User_Detail::ie_Magnit() {
  for (;;) {
    if (_magnit_radius == 0 || !world().physics) {
      co_await eng::next_frame();
      continue;
    }
    _col_S.clear();
    for (eng::Collider* c :
         world().physics->overlap_sphere(object().transform.position(), static_cast<float>(_magnit_radius)))
      _col_S.emplace_back(c);
    eng::RoutineRef flight;
    bool took = false;
    for (auto& c : _col_S) {
      if (!c || !enabled()) continue;
      Stack_Detail* touched = c->object().find_in_parents<Stack_Detail>();
      if (!touched || !_Unit || !stack_room(*_Unit)) continue;
      Fact* f = touched->_Fact.get();
      Stack_Detail* d = f ? newest(*f) : nullptr;
      if (!d) continue;
      // newest leaves its result at the back of the pile, so this removes exactly that detail,
      // before its flight starts and another search can pick it.
      f->_pallet_S.pop_back();
      flight = d->start_routine(d->ie_Magnit(_Unit));
      took = true;
      break;
    }
    if (took) co_await flight;
    co_await eng::next_frame();
  }
}

}  // namespace game
