/*
 * Walks between a cargo bay's current car and a factory, using the same modes and carrier
 * functions as Drone. While waiting it looks at the bay on each update and sets off once the car
 * holds trash. It then loads clones of prefabItem up to maxItems, carries them to the drop point
 * and hands them to the factory one by one. isRun follows whether the walker is under way and
 * decides when the animation changes.
 */
#include "production/Drone2.h"

#include <algorithm>

#include "characters/Support.h"
#include "platform/anim/Animator.h"
#include "production/Cargo.h"
#include "production/Fact.h"
#include "production/Stack_Trash.h"

namespace game {

namespace {

constexpr float kArrive_Car = 1;
constexpr float kArrive_Drop = 0.1f;

}  // namespace

void Drone2::start() { carrier_check(*this, static_cast<bool>(backpack), speed, "walker"); }

void Drone2::update() {
  switch (mode) {
    case DroneMode::wait:
      look_at_bay();
      break;
    case DroneMode::moveStart:
    case DroneMode::moveEnd:
      move_on();
      break;
    case DroneMode::getItems:
      get_items();
      break;
    case DroneMode::dropItem:
      drop_item();
      break;
  }
}

void Drone2::look_at_bay() {
  mode = DroneMode::moveStart;
  Cargo* bay = startPos.get();
  if (!bay && !told_bay_) {
    told_bay_ = true;
    complain(*this, "Drone2", "startPos (its cargo bay) is missing: it has no car to serve");
  }
  if (eng::GameObject* car = bay ? bay->car.get() : nullptr) {
    targetGet = car;
    // An emptied car can still be the bay's current one while it swings out, so having a car is
    // not enough to set off.
    if (car->find_in_children<Stack_Trash>()) {
      start_run();
      target = car->transform.position();
      return;
    }
  }
  mode = DroneMode::wait;
  go_idle();
  target = glm::vec3(0);
}

void Drone2::move_on() {
  bool to_car = mode == DroneMode::moveStart;
  // Only the way to the car depends on the car: once loaded, the walker delivers whatever the
  // bay does meanwhile.
  if (to_car) {
    if (!targetGet) {
      mode = DroneMode::wait;
      go_idle();
      return;
    }
    // Aimed afresh on each update, because the car moves while the bay turns.
    target = targetGet->transform.position();
  }
  if (!carrier_move(object().transform, target, speed * world().time.dt, to_car ? kArrive_Car : kArrive_Drop)) return;
  // The mode must change only after to_car has been used for the arrival distance: 1 unit from the
  // car, 0.1 from the drop point.
  mode = to_car ? DroneMode::getItems : DroneMode::dropItem;
  go_idle();
}

void Drone2::get_items() {
  if (!carrier_load_step(*this, time, items, prefabItem, backpack, told_prefab_)) return;
  if (static_cast<int>(items.size()) < maxItems) return;
  mode = DroneMode::moveEnd;
  start_run();
  target = carrier_drop_target(*this, endPos, told_end_);
}

void Drone2::drop_item() {
  Fact* fact = dropPallet.get();
  if (!carrier_drop(*this, time, items, fact, fact && fact->_corr_Trash_In != 0, "dropPallet (its factory)", told_fact_,
                    [fact](eng::Ref<Stack_Trash> item) { fact->start_routine(fact->ie_Trash_In(nullptr, item)); }))
    return;
  mode = DroneMode::wait;
  go_idle();
}

// Does nothing when already running, so look_at_bay and get_items can call it freely without
// starting the animation over; go_idle mirrors this, which matters as waiting calls it on each
// update.
void Drone2::start_run() {
  if (isRun) return;
  isRun = true;
  play_state("Run");
}

void Drone2::go_idle() {
  if (!isRun) return;
  isRun = false;
  play_state("Idle");
}

void Drone2::play_state(const char* _state) {
  if (eng::Animator* a = animator.get()) {
    a->play(_state);
  } else if (!told_animator_) {
    told_animator_ = true;
    complain(*this, "Drone2", "animator is not set: it walks without its run and idle animations");
  }
}

}  // namespace game
