#pragma once
// Drone: a flying carrier. It visits its rocks in list order, loads trash made from its own
// template there (each load uses up one of the rock's `count`, the last one takes the rock),
// flies to its drop point and puts the trash on its pallet, trip after trip while rocks remain.
// Rocks gone meanwhile are passed over; with none left it hovers where it is.
//
// The walking carrier (Drone2) shares its modes, its straight-line motion and its loading.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace game {

class Pallet;
class Stack_Trash;

enum class DroneMode {
  wait = 0,
  moveStart = 1,
  getItems = 2,
  moveEnd = 3,
  dropItem = 4,
};

// Seconds between two loads, and between two drops.
inline constexpr float kDrone_Pause = 0.5f;

class Drone : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> startPos;
  eng::Ref<eng::GameObject> endPos;
  eng::Ref<Pallet> dropPallet;
  eng::Ref<Stack_Trash> prefabItem;
  float speed = 2;  // units per second
  int maxItems = 1;
  eng::Ref<eng::GameObject> backpack;
  DroneMode mode = DroneMode::wait;
  glm::vec3 target{0};
  float time = 0;  // seconds to the next load or drop
  std::vector<eng::Ref<Stack_Trash>> items;
  eng::Ref<eng::GameObject> targetGet;

  void start() override;
  void update() override;

 private:
  void next_place();
  void get_items();
  void drop_item();
  bool told_prefab_ = false;
  bool told_pallet_ = false;
  bool told_end_ = false;
};

// The start checks both carriers share; `who` is what the messages call it ("drone").
void carrier_check(eng::Behaviour& carrier, bool has_backpack, float speed, const char* who);

// Faces `target` and moves straight at it by `step`, stopping on it rather than past it; true
// once within `arrive` of it.
bool carrier_move(eng::Transform& me, glm::vec3 target, float step, float arrive);

// One load: a clone of `prefab` riding at `backpack`'s origin, its own first collider off so no
// magnet takes it off the carrier. Empty (and said once through `told`) without a template.
eng::Ref<Stack_Trash> carrier_load(eng::Behaviour& carrier, const eng::Ref<Stack_Trash>& prefab,
                                   const eng::Ref<eng::GameObject>& backpack, bool& told);

// One load step, every kDrone_Pause seconds: a new load onto `items` (see carrier_load). True
// when it made one.
bool carrier_load_step(eng::Behaviour& carrier, float& time, std::vector<eng::Ref<Stack_Trash>>& items,
                       const eng::Ref<Stack_Trash>& prefab, const eng::Ref<eng::GameObject>& backpack, bool& told);

// Where a loaded carrier flies or walks: its drop point, or where it stands without one (said
// once through `told`).
glm::vec3 carrier_drop_target(eng::Behaviour& carrier, const eng::Ref<eng::GameObject>& endPos, bool& told);

// One drop step, every kDrone_Pause seconds: loads destroyed meanwhile are forgotten, and the
// first one left goes to `hand` unless the receiver is busy (it would refuse or destroy the load
// unpaid; the carrier keeps it for the next drop). Without a receiver the carrier keeps its load
// and waits, said once through `told`. True once the carrier is empty.
bool carrier_drop(eng::Behaviour& carrier, float& time, std::vector<eng::Ref<Stack_Trash>>& items, bool has_receiver,
                  bool receiver_busy, const std::string& missing, bool& told,
                  const std::function<void(eng::Ref<Stack_Trash>)>& hand);

}  // namespace game
