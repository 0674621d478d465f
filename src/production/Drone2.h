#pragma once
// Drone2: a walking carrier. While its cargo bay's car carries trash it walks to the car
// (following it as the bay turns), loads trash made from its own template, walks to its drop
// point and hands the trash to its factory, running and idling on its animator as it goes.
// A car that leaves before the walker reaches it sends the walker back to wait.
#include <vector>

#include "platform/core/World.h"
#include "production/Drone.h"

namespace eng {
class Animator;
}

namespace game {

class Cargo;
class Fact;
class Stack_Trash;

class Drone2 : public eng::Behaviour {
 public:
  eng::Ref<Cargo> startPos;
  eng::Ref<eng::GameObject> endPos;
  eng::Ref<Fact> dropPallet;
  eng::Ref<Stack_Trash> prefabItem;
  float speed = 2;  // units per second
  int maxItems = 1;
  eng::Ref<eng::GameObject> backpack;
  eng::Ref<eng::Animator> animator;
  DroneMode mode = DroneMode::wait;
  glm::vec3 target{0};
  float time = 0;  // seconds to the next load or drop
  std::vector<eng::Ref<Stack_Trash>> items;
  eng::Ref<eng::GameObject> targetGet;  // the car being served
  bool isRun = true;                    // the run animation is taken to be playing at the start

  void start() override;
  void update() override;

 private:
  void look_at_bay();
  void move_on();
  void get_items();
  void drop_item();
  void start_run();
  void go_idle();
  void play_state(const char* _state);
  bool told_bay_ = false;
  bool told_prefab_ = false;
  bool told_fact_ = false;
  bool told_end_ = false;
  bool told_animator_ = false;
};

}  // namespace game
