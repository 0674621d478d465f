/*
 * Moves trash from rocks to a pallet with a small state machine, and holds the carrier functions
 * that Drone2 uses as well. Each update runs one mode: wait picks a rock, moveStart flies to it,
 * getItems fills items, moveEnd flies to the drop point, and dropItem empties items and returns to
 * wait. Loading and dropping share the one time countdown, which stands still during flight. The
 * carrier functions keep no state of their own: the countdown, the list and the told flags belong
 * to the caller.
 */
#include "production/Drone.h"

#include <algorithm>

#include "characters/Support.h"
#include "platform/physics/Collider.h"
#include "production/Mine_X.h"
#include "production/Pallet.h"
#include "production/Stack_Trash.h"

namespace game {

namespace {

constexpr float kArrive = 0.1f;

}  // namespace

// Moves by the fraction step / left of the remaining way: with 3 units left and a step of 0.5 it
// covers a sixth of it. A distance no longer than the step lands exactly on the target, which also
// keeps a zero distance out of the division. A negative step counts as 0.
bool carrier_move(eng::Transform& me, glm::vec3 target, float step, float arrive) {
  me.look_at(target);
  step = std::max(step, 0.0f);
  glm::vec3 here = me.position();
  glm::vec3 to = target - here;
  float left = glm::length(to);
  me.set_position(left <= step ? target : here + to * (step / left));
  return glm::distance(me.position(), target) < arrive;
}

eng::Ref<Stack_Trash> carrier_load(eng::Behaviour& carrier, const eng::Ref<Stack_Trash>& prefab,
                                   const eng::Ref<eng::GameObject>& backpack, bool& told) {
  if (!prefab) {
    if (!told) complain(carrier, carrier.type_name(), "prefabItem is not set: it loads nothing and waits");
    told = true;
    return {};
  }
  eng::Transform& me = carrier.object().transform;
  // Without a backpack the load rides at the carrier's own origin.
  eng::GameObject* holder = backpack ? backpack.get() : &carrier.object();
  eng::GameObject* o =
      carrier.world().clone(prefab->object(), me.position() + glm::vec3(0, 1, 0), me.rotation(), holder);
  // Replaces the place one unit above the carrier that the clone was given, so the load sits at
  // the holder's origin.
  o->transform.set_local_position({0, 0, 0});
  // Every collider of the load goes off, not only the first: a trash item's magnet sphere comes
  // after its own box, and left on it would let a passing magnet pull the item off the carrier.
  Stack_Trash* item = o->find<Stack_Trash>();
  if (item) item->fn_On_Collider_S(false);
  return item;
}

void carrier_check(eng::Behaviour& carrier, bool has_backpack, float speed, const char* who) {
  if (!has_backpack)
    complain(carrier, carrier.type_name(),
             std::string("backpack is not set: loads ride at the ") + who + "'s own origin");
  if (speed <= 0)
    complain(carrier, carrier.type_name(),
             "speed " + std::to_string(speed) + " is not above 0: it never gets anywhere");
}

// The countdown starts again at kDrone_Pause before the load is tried, so a missing prefab is also
// retried at that pace and not on each frame. With time at 0 the first load comes on the first
// call, the second half a second later.
bool carrier_load_step(eng::Behaviour& carrier, float& time, std::vector<eng::Ref<Stack_Trash>>& items,
                       const eng::Ref<Stack_Trash>& prefab, const eng::Ref<eng::GameObject>& backpack, bool& told) {
  time -= carrier.world().time.dt;
  if (time > 0) return false;
  time = kDrone_Pause;
  eng::Ref<Stack_Trash> item = carrier_load(carrier, prefab, backpack, told);
  if (!item) return false;
  items.push_back(item);
  return true;
}

glm::vec3 carrier_drop_target(eng::Behaviour& carrier, const eng::Ref<eng::GameObject>& endPos, bool& told) {
  if (endPos) return endPos->transform.position();
  if (!told) complain(carrier, carrier.type_name(), "endPos is not set: it drops its load where it loaded it");
  told = true;
  return carrier.object().transform.position();
}

void Drone::start() { carrier_check(*this, static_cast<bool>(backpack), speed, "drone"); }

void Drone::update() {
  switch (mode) {
    case DroneMode::wait:
      next_place();
      break;
    case DroneMode::moveStart:
    case DroneMode::moveEnd:
      if (carrier_move(object().transform, target, speed * world().time.dt, kArrive))
        mode = mode == DroneMode::moveStart ? DroneMode::getItems : DroneMode::dropItem;
      break;
    case DroneMode::getItems:
      get_items();
      break;
    case DroneMode::dropItem:
      drop_item();
      break;
  }
}

// Only the front of the list is looked at, and a usable rock stays there, so the drone comes back
// to it trip after trip until it is gone or has no count left. A place without a Mine_X is
// accepted as it is. The mode falls back to wait when the list runs out, and the search is then
// repeated on each update.
void Drone::next_place() {
  mode = DroneMode::moveStart;
  while (!startPos.empty()) {
    eng::GameObject* first = startPos.front().get();
    Mine_X* rock = first ? first->find<Mine_X>() : nullptr;
    if (first && !(rock && rock->count <= 0)) break;
    // A rock with no loads left would feed the drone for ever: it is passed over like a gone one.
    if (rock)
      complain(*this, "Drone",
               "startPos rock " + first->path() + " has count " + std::to_string(rock->count) +
                   ", no loads to give: passed over");
    startPos.erase(startPos.begin());
  }
  if (startPos.empty()) {
    mode = DroneMode::wait;
    target = glm::vec3(0);
    return;
  }
  targetGet = startPos.front();
  target = targetGet->transform.position();
}

void Drone::get_items() {
  if (!carrier_load_step(*this, time, items, prefabItem, backpack, told_prefab_)) return;
  if (eng::GameObject* place = targetGet.get())
    if (Mine_X* rock = place->find<Mine_X>()) {
      if (rock->count == 1) world().destroy(place);
      --rock->count;
    }
  // The new load is already in the list here, so a maxItems of 1 or less leaves after a single
  // load.
  if (static_cast<int>(items.size()) < maxItems) return;
  mode = DroneMode::moveEnd;
  target = carrier_drop_target(*this, endPos, told_end_);
}

// Time left over from the last load still has to run out, so the first drop comes up to
// kDrone_Pause after arrival. Destroyed loads are removed before anything is tested: if all are
// gone, the result is true even without a receiver, and the carrier is free for its next trip.
// Handing over the last load returns true in the same call.
bool carrier_drop(eng::Behaviour& carrier, float& time, std::vector<eng::Ref<Stack_Trash>>& items, bool has_receiver,
                  bool receiver_busy, const std::string& missing, bool& told,
                  const std::function<void(eng::Ref<Stack_Trash>)>& hand) {
  time -= carrier.world().time.dt;
  if (time > 0) return false;
  time = kDrone_Pause;
  std::erase_if(items, [](const eng::Ref<Stack_Trash>& s) { return !s; });
  if (!items.empty() && !has_receiver) {
    if (!told) complain(carrier, carrier.type_name(), missing + " is missing: it keeps its load and waits");
    told = true;
    return false;
  }
  if (!items.empty() && !receiver_busy) {
    eng::Ref<Stack_Trash> item = items.front();
    items.erase(items.begin());
    hand(item);
  }
  return items.empty();
}

void Drone::drop_item() {
  // A busy pallet would refuse the item and leave it hanging under the drone for good.
  Pallet* pallet = dropPallet.get();
  // The pointer captured for hand is used only inside this call, and only when the pallet exists,
  // since carrier_drop returns before hand without a receiver.
  if (carrier_drop(*this, time, items, pallet, pallet && pallet->_corr_Trash_In != 0, "dropPallet", told_pallet_,
                   [pallet](eng::Ref<Stack_Trash> item) { pallet->start_routine(pallet->ie_In(nullptr, item)); }))
    mode = DroneMode::wait;
}

}  // namespace game
