#pragma once
// User: the character side of a station use. Each station kind has its own User kind on the
// character; its per-frame finder looks through what the character's use capsule touches and,
// while the character is free, starts the kind's ie_Use on the first station of its kind.
//
// A kind is its row in the table below plus the station routine it hands over to, written as
//
//   class User_Mine : public Station_User<User_Mine, Mine, kUse_Mine, &Mine::ie_A> {
//    public:
//     eng::Ref<Mine> _Mine;                                // the station of the current or last use
//     static constexpr auto kStation = &User_Mine::_Mine;
//   };
//
// Station_User does the rest from the row: the use time, the finder, the shape of ie_Use, the
// reach, the condition held during the fill and the hand-over. A kind overrides a hook only for
// what no column says (the factory's queue, the jewel's own time, the gate removed after use).
//
// Station routines are started on the station (`st->start_routine(st->ie_X())`) and handed
// back as a RoutineRef, so that a station destroyed meanwhile ends its own routine and the use
// goes on without it. A hook never keeps a raw pointer across a wait; the station field of the
// kind is a Ref and may be empty by the time a hook runs.
#include <type_traits>

#include "characters/Unit.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "production/Stack.h"

namespace game {

// The columns of a station kind's row.
namespace use {

enum Shape {
  A,  // fill, then hand over to the station
  B,  // fill, then unload the carried stack from the top
  C,  // hold with a visible ring
};

enum Reach {
  Sphere,  // the station's trigger sphere radius, as set (its `_Col`, or `_col`)
  One,     // 1
};

// When `_time_use` takes the row's value.
enum Time {
  Creation,  // once, when the User wakes
  Start,     // at the start of every use
  Scene,     // never: the scene's value stands
};

// What must hold of the carried stack during the fill.
enum Hold {
  Any,
  Room,     // not full
  Carries,  // not empty
};

// What the hand-over does with the station's routine (shapes A and C).
enum Hand {
  Wait,   // start it and keep the character busy until it ends
  Go,     // start it and free the character at once
  Carry,  // no routine: the station is an item, taken onto the back with fn_Stack_Plus
};

}  // namespace use

struct Station_Use {
  use::Shape shape;
  use::Reach reach;
  use::Time set;
  float time_use;
  int icon;  // index in PROTO._tx_Use_S
  use::Hold hold = use::Any;
  use::Hand hand = use::Wait;
  bool prune = false;         // shape B: the walk takes missing entries out of the carried stack
  bool only_at_zero = false;  // the finder starts a use only while the counter is exactly 0
};

// One row per station kind: shape, reach, when `_time_use` is set, its value (s), ring icon,
// what the carried stack must allow, the hand-over, then the rare flags. The kind's own hooks
// add what a column cannot say (the notes above a row).
inline constexpr Station_Use kUse_Draw{use::A, use::Sphere, use::Creation, 0, 8};
// Also held: the factory still has details queued; only trash goes while it has.
inline constexpr Station_Use kUse_Fact{use::B, use::Sphere, use::Creation, 0.25f, 8, use::Carries};
// After the fuelling: "Fuel_End" in the log.
inline constexpr Station_Use kUse_Fuel{use::A, use::Sphere, use::Creation, 0, 8};
inline constexpr Station_Use kUse_Furnit{use::C, use::One, use::Scene, 0, 2, use::Any, use::Carry};
// Its time is 0 for a jewel whose _id is 0 or less, or while PROTO._key_Pict_Time > 0; the
// pick-up sound plays as it is taken.
inline constexpr Station_Use kUse_Jewl{use::C, use::One, use::Start, 1, 2, use::Room, use::Carry};
inline constexpr Station_Use kUse_Kran{use::A, use::Sphere, use::Creation, 0.25f, 8};
inline constexpr Station_Use kUse_Mine{use::A, use::Sphere, use::Creation, 1, 7, use::Room, use::Go};
inline constexpr Station_Use kUse_Model{use::B, use::Sphere, use::Creation, 0.25f, 8, use::Carries};
// After the gate's routine: the gate's Next is removed.
inline constexpr Station_Use kUse_Next{use::A, use::Sphere, use::Creation, 0, 8};
inline constexpr Station_Use kUse_Pallet{use::B, use::Sphere, use::Creation, 0.5f, 8, use::Carries, use::Wait, true};
inline constexpr Station_Use kUse_Point{use::C, use::One, use::Start, 1.5f, 5, use::Room, use::Go};
// Also held: the printer is not switched on yet.
inline constexpr Station_Use kUse_Printer_X{use::C, use::One, use::Start, 0, 1, use::Any, use::Go, false, true};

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
  void find_station(eng::Ref<S>& _station, eng::Routine (K::*_ie_Use)(eng::Ref<S>), bool _only_at_zero = false);

  // The three shapes of ie_Use. `_station` is the station behaviour the reach test measures to
  // (an empty or destroyed one fails it); `_reach` comes from sphere_reach or kReach_One.
  eng::Routine run_use_a(eng::Ref<eng::Behaviour> _station, float _reach, int _icon);
  eng::Routine run_use_b(eng::Ref<eng::Behaviour> _station, float _reach, int _icon);
  eng::Routine run_use_c(eng::Ref<eng::Behaviour> _station, int _icon);

  // Held while the ring fills (every shape).
  virtual bool condition_holds() { return true; }
  // Shape C, first step: kinds that set `_time_use` at start do it here.
  virtual void use_start() {}
  // Shapes A and C: the hand-over. Returns the station routine to wait for, or nothing.
  virtual eng::RoutineRef hand_over() { return {}; }
  // Shape A: runs once the routine of hand_over has ended.
  virtual void after_hand_over() {}
  // Shape B: whether the walk sends this item now (its kind, and any station condition).
  virtual bool wants_item(Stack&) { return false; }
  // Shape B: starts the station's intake for (character, item); the walk waits for it.
  virtual eng::RoutineRef start_intake(eng::Ref<Stack>) { return {}; }
  // Shape B: whether the walk takes missing entries out of the carried stack.
  virtual bool prune_missing() const { return false; }

  // The radius of a station's trigger sphere, as set; a station without one cannot be reached
  // (said once in the log).
  float sphere_reach(const eng::Ref<eng::SphereCollider>& _col);
  bool reach_test(const eng::Ref<eng::Behaviour>& _station, float _reach) const;
  // Whether the character's carried stack allows the use.
  bool stack_allows(use::Hold _hold) const;
  // Takes an item station onto the character's back, outside its carried-stack list.
  void carry_item(Stack* _item);

 private:
  void set_icon(int _icon);
  void fill_ring(float& _t);
  void fn_Reset();
  void ring_off();
  bool no_sphere_told_ = false;
};

template <class S, class K>
void User::find_station(eng::Ref<S>& _station, eng::Routine (K::*_ie_Use)(eng::Ref<S>), bool _only_at_zero) {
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

// The item argument of a station's intake routine (character, item).
template <class R>
struct Intake_Of {};
template <class S, class I>
struct Intake_Of<eng::Routine (S::*)(eng::Ref<Unit>, I)> {
  using item = I;
};

// The shared code of the station kinds: `K` is the kind itself, `S` its station, `Row` its row
// of the table, `Routine` the station's routine it hands over to (an intake (character, item)
// for shape B, which sends the carried items of kind `Item`; none for the Carry hand).
template <class K, class S, const Station_Use& Row, auto Routine = nullptr, class Item = Stack>
class Station_User : public User {
 public:
  using Station = S;
  static constexpr const Station_Use& kRow = Row;

  void awake() override {
    User::awake();
    if constexpr (Row.set == use::Creation) _time_use = Row.time_use;
  }
  void update() override { find_station(station(), &Station_User::ie_Use, Row.only_at_zero); }

  static_assert(Row.shape != use::C || Row.reach == use::One, "a hold-use measures a reach of 1");

  eng::Routine ie_Use(eng::Ref<S> _station) {
    if constexpr (Row.shape == use::C) {
      return run_use_c(_station, Row.icon);
    } else {
      float reach = kReach_One;
      if constexpr (Row.reach == use::Sphere) reach = _station ? sphere_reach(sphere(*_station)) : -1.0f;
      if constexpr (Row.shape == use::A) return run_use_a(_station, reach, Row.icon);
      return run_use_b(_station, reach, Row.icon);
    }
  }

 protected:
  eng::Ref<S>& station() { return static_cast<K*>(this)->*K::kStation; }

 public:
  static const eng::Ref<eng::SphereCollider>& sphere(S& s) {
    if constexpr (requires { s._Col; })
      return s._Col;
    else
      return s._col;
  }

 protected:
  void use_start() override {
    if constexpr (Row.set == use::Start) _time_use = Row.time_use;
  }
  bool condition_holds() override { return stack_allows(Row.hold); }
  eng::RoutineRef hand_over() override {
    S* s = station().get();
    if (!s) return {};
    if constexpr (Row.hand == use::Carry) {
      carry_item(s);
    } else if constexpr (Row.shape != use::B) {
      eng::RoutineRef r = s->start_routine((s->*Routine)());
      if constexpr (Row.hand == use::Wait) return r;
    }
    return {};
  }
  bool wants_item(Stack& _item) override { return item_of(_item) != nullptr; }
  eng::RoutineRef start_intake(eng::Ref<Stack> _item) override {
    S* s = station().get();
    if (!s || !_item) return {};
    if constexpr (Row.shape == use::B) {
      if constexpr (std::is_same_v<typename Intake_Of<decltype(Routine)>::item, eng::Ref<Stack>>)
        return s->start_routine((s->*Routine)(_Unit, _item));
      else if (Item* it = item_of(*_item))
        return s->start_routine((s->*Routine)(_Unit, eng::Ref<Item>(it)));
    }
    return {};
  }
  bool prune_missing() const override { return Row.prune; }

 private:
  static Item* item_of(Stack& s) {
    if (auto* it = dynamic_cast<Item*>(&s)) return it;
    return s.object().template find<Item>();
  }
};

}  // namespace game
