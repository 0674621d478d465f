#pragma once
// Model: the station that closes a construction room. At its first frame it takes the pieces
// of its room's building out of the construction area and queues them, hidden, at the room's
// factory; each detail a character brings back flies into its own place, and the room ends
// through its exit gate once the building is whole again.
#include <vector>

#include "platform/core/World.h"
#include "production/ItemPlace.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Fact;
class Unit;
class Stack_Detail;

class Model : public eng::Behaviour {
 public:
  static constexpr float kRadius = 1.25f;

  eng::Ref<eng::GameObject> _pref_par_Electric;
  eng::Ref<eng::GameObject> _Next;
  eng::Ref<Fact> _Fact;
  eng::Ref<eng::GameObject> _Room_Level;
  eng::Ref<eng::GameObject> _Room_Detail;
  eng::Ref<eng::SphereCollider> _col;
  int _detail_count = 0;
  eng::Ref<ItemPlace> itemPlace;  // reward pile fed once per placed detail; optional
  int _corr_Model_In = 0;

  void awake() override;
  void start() override;

  eng::Routine ie_Start();
  // Ends at once, leaving the detail on the character, while another placement runs or when
  // the detail is not one of this model's pieces.
  eng::Routine ie_Model_In(eng::Ref<Unit> _Unit, eng::Ref<Stack_Detail> _Stack_Detail);
  void fn_Over();

  // Whether the detail was taken out of this model's group at its first frame.
  bool owns(const Stack_Detail& _detail) const;
  // Pieces placed back: the children of the detail group, 0 without one.
  int placed_count() const;
  // Details brought before a piece beneath them: they wait on the model's plate.
  int waiting_count() const { return static_cast<int>(waiting_.size()); }

 private:
  void write_stage_label();
  eng::Routine run_fly_in(eng::Ref<Stack_Detail> d);
  bool footed(const Stack_Detail& d) const;  // every piece beneath it is in the group
  eng::Ref<Stack_Detail> next_footed();      // a waiting detail whose turn has come
  std::vector<eng::Ref<Stack_Detail>> own_;
  std::vector<std::vector<std::size_t>> beneath_;  // by own_ index: the pieces it stands on
  std::vector<eng::Ref<Stack_Detail>> waiting_;
};

}  // namespace game
