#pragma once
// Fact: the factory. Each trash item it takes moves one detail from its production queue to its
// work list; the work routine carries each paid detail over the conveyor (1 s) and flies it onto
// the output pile (0.5 s), from which the detail magnet takes them. A text among its descendants
// counts finished details against the room model's total.
//
// Layout: child 0 is the body (its animators run only while a detail is on the conveyor, its
// scale bounces during an intake); the conveyor belt is the renderer at child path 0/0/0/0 (a
// Fact_Pallet's at 0/0/8). Queued, working and finished details are children of the factory.
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/World.h"

namespace eng {
class SphereCollider;
class MeshRenderer;
}  // namespace eng

namespace game {

class Stack;
class Unit;
class Use;

class Fact : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> _pref_Detail_Ava;
  eng::Curve _cor_Trash_In;
  eng::Ref<eng::SphereCollider> _Col;
  std::vector<eng::Ref<Stack>> _stack_Detail_S;
  eng::Ref<Use> _Use;
  int _corr_Trash_In = 0;
  int _kol_ready_box = 0;
  std::vector<eng::Ref<Stack>> _stack_Work_S;
  std::vector<eng::Ref<eng::GameObject>> _pallet_S;
  int _xx = 3;
  int _zz = 2;

  void awake() override;
  void start() override;

  // Takes one trash item; `_Unit` is its carrier, or empty for a drone's drop. Start it on the
  // factory (`f->start_routine(f->ie_Trash_In(...))`) so that it ends with the factory.
  virtual eng::Routine ie_Trash_In(eng::Ref<Unit> _Unit, eng::Ref<Stack> _stack_Unit);
  virtual eng::Routine ie_Fact_Work();

  glm::vec3 fn_Position(int _count) const;

  // Moves the first queued detail (missing ones dropped) to the end of the work list; false when
  // the queue holds none. Shared by the intake and the pallet's feed.
  bool queue_to_work();

 protected:
  // Where the conveyor belt's renderer sits under the factory.
  const char* belt_path_ = "#0/#0/#0/#0";

 private:
  eng::Routine ie_Text();
  eng::MeshRenderer* belt();
  bool belt_told_ = false;
};

}  // namespace game
