#pragma once
// User: the character side of a station use. Each station kind has its own User kind on the
// character; its per-frame finder looks through what the character's use capsule touches and,
// while the character is free, starts the kind's ie_Use on the first station of its kind.
//
// A kind is written as:
//
//   class User_Mine : public User {
//    public:
//     eng::Ref<Mine> _Mine;
//     void awake() override { User::awake(); _time_use = kUse_Mine.time_use; }
//     void update() override { fn_Find(_Mine, &User_Mine::ie_Use); }
//     eng::Routine ie_Use(eng::Ref<Mine> m) { return ie_Use_A(m, fn_Reach(m->_col), kUse_Mine.icon); }
//    protected:
//     bool fn_Condition() override;        // held during the fill
//     eng::RoutineRef fn_Transfer() override;
//   };
//
// Station routines are started on the station (`st->start_routine(st->ie_X())`) and handed
// back as a RoutineRef, so that a station destroyed meanwhile ends its own routine and the use
// goes on without it. A hook never keeps a raw pointer across a wait; the station field of the
// kind is a Ref and may be empty by the time a hook runs.
#include <array>
#include <string_view>

#include "characters/Unit.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace game {

class Stack;

enum class Use_Shape {
  A,  // fill, then hand over to the station
  B,  // fill, then unload the carried stack from the top
  C,  // hold with a visible ring
};

enum class Use_Reach {
  Sphere,  // the station's trigger sphere radius, as set
  One,     // 1
};

struct Station_Use {
  std::string_view user;
  std::string_view station;
  Use_Reach reach;
  float time_use;  // see the notes at each row for when it is set
  int icon;        // index in PROTO._tx_Use_S
  Use_Shape shape;
};

inline constexpr Station_Use kUse_Draw{"User_Draw", "Draw", Use_Reach::Sphere, 0, 8, Use_Shape::A};
inline constexpr Station_Use kUse_Fact{"User_Fact", "Fact", Use_Reach::Sphere, 0.25f, 8, Use_Shape::B};
inline constexpr Station_Use kUse_Fuel{"User_Fuel", "Fuel", Use_Reach::Sphere, 0, 8, Use_Shape::A};
// Furniture keeps the scene's `_time_use`; the value here is never written.
inline constexpr Station_Use kUse_Furnit{"User_Furnit", "Stack_Furnit", Use_Reach::One, 0, 2, Use_Shape::C};
// Set at start: 0 for a jewel whose _id is 0 or less, or while PROTO._key_Pict_Time > 0.
inline constexpr Station_Use kUse_Jewl{"User_Jewl", "Stack_Jewl", Use_Reach::One, 1, 2, Use_Shape::C};
inline constexpr Station_Use kUse_Kran{"User_Kran", "Kran", Use_Reach::Sphere, 0.25f, 8, Use_Shape::A};
inline constexpr Station_Use kUse_Mine{"User_Mine", "Mine", Use_Reach::Sphere, 1, 7, Use_Shape::A};
inline constexpr Station_Use kUse_Model{"User_Model", "Model", Use_Reach::Sphere, 0.25f, 8, Use_Shape::B};
inline constexpr Station_Use kUse_Next{"User_Next", "Next", Use_Reach::Sphere, 0, 8, Use_Shape::A};
inline constexpr Station_Use kUse_Pallet{"User_Pallet", "Pallet", Use_Reach::Sphere, 0.5f, 8, Use_Shape::B};
// Set at start.
inline constexpr Station_Use kUse_Point{"User_Point", "Point", Use_Reach::One, 1.5f, 5, Use_Shape::C};
// Set at start; the finder starts it only while the character's counter is exactly 0.
inline constexpr Station_Use kUse_Printer_X{"User_Printer_X", "Printer_X", Use_Reach::One, 0, 1, Use_Shape::C};

inline constexpr std::array<Station_Use, 12> kStation_Uses{kUse_Draw, kUse_Fact,   kUse_Fuel,  kUse_Furnit,
                                                           kUse_Jewl, kUse_Kran,   kUse_Mine,  kUse_Model,
                                                           kUse_Next, kUse_Pallet, kUse_Point, kUse_Printer_X};

// The one-unit reach of the hold-uses.
inline constexpr float kReach_One = 1;

// Raises `owner.*counter` now and lowers it when the guard goes, however the routine that holds
// it ends (returned, stopped, or its owner destroyed); an owner already gone is skipped.
template <class T>
class Corr_Guard {
 public:
  Corr_Guard(T* owner, int T::*counter) : owner_(owner), counter_(counter) {
    if (owner) ++(owner->*counter_);
  }
  ~Corr_Guard() {
    if (T* o = owner_.get()) --(o->*counter_);
  }
  Corr_Guard(const Corr_Guard&) = delete;
  Corr_Guard& operator=(const Corr_Guard&) = delete;
  explicit operator bool() const { return static_cast<bool>(owner_); }

 private:
  eng::Ref<T> owner_;
  int T::*counter_;
};

class User : public eng::Behaviour {
 public:
  float _time_use = 0;
  eng::Ref<Unit> _Unit;

  // Sets _Unit; every kind runs it first.
  void awake() override;
  // The use finder; every kind overrides it.
  void update() override {}

 protected:
  // The finder: the first collider of `_col_Use_L` whose own object carries an S starts
  // `ie_Use` on it while the character is free; `_station` keeps what the scan saw.
  template <class S, class K>
  void fn_Find(eng::Ref<S>& _station, eng::Routine (K::*_ie_Use)(eng::Ref<S>), bool _only_at_zero = false);

  // The three shapes of ie_Use. `_station` is the station behaviour the reach test measures to
  // (an empty or destroyed one fails it); `_reach` comes from fn_Reach or kReach_One.
  eng::Routine ie_Use_A(eng::Ref<eng::Behaviour> _station, float _reach, int _icon);
  eng::Routine ie_Use_B(eng::Ref<eng::Behaviour> _station, float _reach, int _icon);
  eng::Routine ie_Use_C(eng::Ref<eng::Behaviour> _station, int _icon);

  // Held while the ring fills (every shape).
  virtual bool fn_Condition() { return true; }
  // Shape C, first step: kinds that set `_time_use` at start do it here.
  virtual void fn_Use_Start() {}
  // Shapes A and C: the hand-over. Returns the station routine to wait for, or nothing.
  virtual eng::RoutineRef fn_Transfer() { return {}; }
  // Shape A: runs once the routine of fn_Transfer has ended.
  virtual void fn_Transfer_After() {}
  // Shape B: whether the walk sends this item now (its kind, and any station condition).
  virtual bool fn_Wanted(Stack&) { return false; }
  // Shape B: starts the station's intake for (character, item); the walk waits for it.
  virtual eng::RoutineRef fn_Intake(eng::Ref<Stack>) { return {}; }
  // Shape B: whether the walk takes missing entries out of the carried stack.
  virtual bool fn_Prune_Missing() const { return false; }

  // The radius of a station's trigger sphere, as set; a station without one cannot be reached
  // (said once in the log).
  float fn_Reach(const eng::Ref<eng::SphereCollider>& _col);
  bool fn_Reach_Test(const eng::Ref<eng::Behaviour>& _station, float _reach) const;

 private:
  void fn_Icon(int _icon);
  void fn_Fill(float& _t);
  void fn_Reset();
  void fn_Ring_Off();
  bool no_sphere_told_ = false;
};

template <class S, class K>
void User::fn_Find(eng::Ref<S>& _station, eng::Routine (K::*_ie_Use)(eng::Ref<S>), bool _only_at_zero) {
  Unit* u = _Unit.get();
  if (!u || u->_kol_corr_Use != 0) return;
  // A use may end in its first step and let the scan go on; the list is only rebuilt by the
  // character's own frame call, so indexes stay valid.
  for (std::size_t i = 0; i < u->_col_Use_L.size(); ++i) {
    eng::Collider* c = u->_col_Use_L[i].get();
    if (!c) continue;
    if (_only_at_zero ? u->_kol_corr_Use != 0 : u->_kol_corr_Use > 0) continue;
    S* s = c->object().template find<S>();
    _station = s;
    if (s) start_routine((static_cast<K*>(this)->*_ie_Use)(eng::Ref<S>(s)));
    u = _Unit.get();
    if (!u) return;
  }
}

}  // namespace game
