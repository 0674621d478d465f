#pragma once
// HERO: the player's driver. Turns the joystick into a short navigation target ahead of the
// hero, keeps the camera rig on him, and lights the floor marks of the areas he stands in.
#include "characters/Ctrl.h"

namespace game {

class Unit;

class HERO : public Ctrl {
 public:
  static inline eng::Ref<HERO> _;

  float _input_speed = 1;
  eng::Ref<Unit> _Unit;

  void awake() override;
  void start() override;
  void on_trigger_enter(eng::Collider& other) override;
  void on_trigger_exit(eng::Collider& other) override;

  eng::Routine ie_Run();
  eng::Routine ie_Stop();
  // How far the joystick moves the hero (0 holds him while a scene plays out), if there is one.
  static void set_input_speed(float v);

 private:
  // Floor marks belong to trigger areas; the area kind is recognised by its registered name.
  static eng::GameObject* area_mark(eng::Collider& other);
};

}  // namespace game
