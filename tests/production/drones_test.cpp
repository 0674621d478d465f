// The carriers that move trash without the player: a drone working through its rocks onto a
// pallet, a cargo bay bringing cars in for the hero, a walker carrying the cars' trash to a
// factory, and a construction room where the drones keep the factory busy on their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "production/Cargo.h"
#include "production/Drone.h"
#include "production/Drone2.h"
#include "production/Fact.h"
#include "production/Mine_X.h"
#include "production/Pallet.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "support/Harness.h"

using game::DroneMode;

namespace {

// Runs small scenes at 60 frames a second and watches carriers pass through their modes: moveStart
// to the source, getItems, moveEnd to the drop, dropItem, then moveStart again or wait. Tests
// either step until a mode or count is reached or run a fixed time with a little slack, then check
// the load, the pallet or factory lists and the log. Many set up fields such as maxItems, speed or
// _kol_hodok before the first frame. References held as Ref turn false once their object is
// destroyed, which is how the tests notice spent rocks and departed cars.
const std::string kDir = std::string(ARCADE_FIXTURES) + "/drones/";

// Used to show that a problem is logged exactly once rather than on each frame.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The accessors dereference what they find, so each may be called only with a scene that has that
// object; rock() is the exception.
struct Yard : test::Harness {
  explicit Yard(const std::string& file) : Harness(kDir + file) {}
  // Rounds to the nearest frame, because a float product just under a whole number would otherwise
  // lose one: 0.55 s is 33 frames.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  // Runs frames until `done` holds, at most `limit` seconds; false if it never did.
  template <class F>
  bool until(F done, float limit = 30) {
    // The condition is tested before each frame, so one that already holds costs no time. The
    // check after the loop sees the result of the last frame.
    for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  game::Drone& drone() { return *find("Drone")->find<game::Drone>(); }
  game::Pallet& store() { return *find("Store")->find<game::Pallet>(); }
  // Gives an empty Ref when the rock is gone, since rocks disappear during these tests.
  eng::Ref<game::Mine_X> rock(int i) {
    eng::GameObject* o = find("Rocks/Rock" + std::to_string(i));
    return o ? o->find<game::Mine_X>() : nullptr;
  }

  game::Cargo& bay() { return *find("Bay")->find<game::Cargo>(); }
  game::Drone2& walker() { return *find("Walker")->find<game::Drone2>(); }
  game::Fact& fact() { return *find("Factory")->find<game::Fact>(); }
  game::Unit& hero() { return *find("Hero")->find<game::Unit>(); }
  void place_hero(glm::vec3 at) {
    // The agent is moved along with the transform, so the two agree on where the hero stands.
    hero()._Agent->warp(at);
    hero().object().transform.set_position(at);
  }
  // Hidden pieces waiting at the factory, as a model would queue them.
  void queue_pieces(int n) {
    // The factory spends these on incoming trash, so tests that count deliveries queue enough of
    // them first.
    for (int i = 0; i < n; ++i) {
      eng::GameObject* o = w().clone(*find("Templates/Piece"), {8, 0, 5}, glm::quat(1, 0, 0, 0), &fact().object());
      o->set_active(false);
      fact()._stack_Detail_S.emplace_back(o->find<game::Stack_Detail>());
    }
  }
  // The tests expect this to rise by one for each trash item the factory takes, whichever of the
  // two lists holds the piece.
  int paid() { return static_cast<int>(fact()._stack_Work_S.size() + fact()._pallet_S.size()); }
  // Empties the car's load, as the hero's magnet would.
  void take_load() {
    // The load is the car's child 0. With no car this does nothing.
    if (eng::GameObject* c = bay().car.get())
      for (eng::GameObject* t : c->child(0)->children()) w().destroy(t);
  }
  // How far the bay stands turned from its start, 0..180 degrees.
  float bay_turn() {
    // The w of a rotation is the cosine of half its angle: 1 gives 0 degrees, 0.707 gives 90, 0
    // gives 180. The sign is dropped because q and -q are the same turn, and the cap at 1 keeps
    // rounding from making acos return NaN. A turn of 190 degrees therefore reads as 170.
    float w = std::min(1.0f, std::abs(bay().object().transform.rotation().w));
    return glm::degrees(2 * std::acos(w));
  }
};

}  // namespace

TEST(Drone, ServesItsRocksInOrderThreeLoadsEachThenHoversWhereItIs) {
  Yard y("rocks.json");
  ASSERT_TRUE(y.ok) << y.log();
  game::Drone& d = y.drone();
  std::vector<eng::Ref<game::Mine_X>> rocks = {y.rock(1), y.rock(2), y.rock(3)};
  std::vector<std::string> loads;
  std::vector<int> arrived, loaded, dropped;
  for (int f = 0; f < 60 * 40; ++f) {
    // The state is copied before the frame because the step may destroy the rock or change the
    // target; events are found by comparing before and after.
    std::string at = d.targetGet ? d.targetGet->name : "";
    DroneMode was = d.mode;
    std::size_t carried = d.items.size();
    std::vector<int> counts;
    for (auto& r : rocks) counts.push_back(r ? r->count : 0);
    y.frames(1);
    if (was != DroneMode::getItems && d.mode == DroneMode::getItems) arrived.push_back(f);
    if (d.items.size() > carried) {
      // A load rides with every collider off: no magnet may pull it off the drone.
      std::vector<eng::Collider*> on;
      d.items.back()->object().find_all_in_children(on);
      EXPECT_TRUE(std::none_of(on.begin(), on.end(), [](eng::Collider* c) { return c->enabled(); })) << at;
      loads.push_back(at);
      loaded.push_back(f);
      // Turns the last digit of the name into an index: Rock1 gives 0.
      int k = at.back() - '1';
      // The rock must vanish in the same frame as its last load is taken; before that its count
      // falls by exactly one.
      if (counts[k] == 1)
        EXPECT_FALSE(rocks[k]) << at << " goes with its third load";
      else
        EXPECT_TRUE(rocks[k] && rocks[k]->count == counts[k] - 1) << at << " gives up one load";
    }
    if (d.items.size() < carried) dropped.push_back(f);
    // Rocks running out is not enough to stop, as the drone may still be carrying the last load.
    if (std::none_of(rocks.begin(), rocks.end(), [](auto& r) { return static_cast<bool>(r); }) &&
        d.mode == DroneMode::wait && d.items.empty())
      break;
  }
  std::vector<std::string> want;
  for (const char* r : {"Rock1", "Rock2", "Rock3"}) want.insert(want.end(), 3, r);
  EXPECT_EQ(loads, want) << y.log();
  // These must stop the test, because the entries are indexed below. With one load a trip,
  // arrived[i] and loaded[i] belong to the same trip.
  ASSERT_EQ(loaded.size(), 9u);
  ASSERT_EQ(dropped.size(), 9u);
  EXPECT_EQ(loaded[0] - arrived[0], 1) << "the first load comes at once on arrival";
  EXPECT_NEAR(loaded[1] - arrived[1], 30, 1) << "later loads wait 0.5 s";
  // Gives the last dropped item time to be stored before counting.
  y.seconds(0.5f);
  EXPECT_EQ(y.store()._trn_S.size(), 9u) << "nine trips onto the pallet";

  glm::vec3 here = y.find("Drone")->transform.position();
  y.seconds(1);
  EXPECT_EQ(d.mode, DroneMode::wait);
  // A zero target means there is nowhere to go. The exact position check that follows shows the
  // drone does not fly to the origin.
  EXPECT_EQ(d.target, glm::vec3(0));
  EXPECT_EQ(y.find("Drone")->transform.position(), here) << "with no rock left it stays put";
}

TEST(Drone, ARockDestroyedWhileTheDroneLoadsThereIsSkippedAfterTheTrip) {
  Yard y("rocks.json");
  ASSERT_TRUE(y.ok) << y.log();
  game::Drone& d = y.drone();
  // With three loads a trip, the rock can be destroyed after the first one while the drone is
  // still loading.
  d.maxItems = 3;
  ASSERT_TRUE(y.until([&] { return d.items.size() == 1; }));
  eng::Ref<game::Mine_X> first = y.rock(1);
  EXPECT_EQ(first->count, 2);
  y.w().destroy(&first->object());
  ASSERT_TRUE(y.until([&] { return d.mode == DroneMode::moveEnd; }));
  EXPECT_EQ(d.items.size(), 3u) << "the trip is finished from the drone's own template";
  ASSERT_TRUE(y.until([&] { return d.mode == DroneMode::moveStart; }));
  EXPECT_EQ(d.targetGet.get(), &y.rock(2)->object());
  // Long enough for the three items to be stored, but too short for a load from the second rock,
  // whose count must still be 3.
  y.seconds(0.3f);
  EXPECT_EQ(y.store()._trn_S.size(), 3u);
  EXPECT_EQ(y.rock(2)->count, 3);
}

TEST(Drone, ADropAtABusyPalletIsKeptAndMadeAtTheNextDrop) {
  Yard y("rocks.json");
  ASSERT_TRUE(y.ok) << y.log();
  game::Drone& d = y.drone();
  ASSERT_TRUE(y.until([&] { return d.mode == DroneMode::dropItem; }));
  // The timer counts down to the drop. Starting the other intake this late makes sure it is still
  // running when the drone tries.
  ASSERT_TRUE(y.until([&] { return d.time <= 0.1f; }));
  eng::Ref<game::Stack> ours = d.items.front();
  eng::GameObject* other = y.w().clone(*y.find("Templates/Trash"), {3, 1, -3}, glm::quat(1, 0, 0, 0), nullptr);
  game::Pallet& store = y.store();
  store.start_routine(store.ie_In(nullptr, other->find<game::Stack>()));
  // Passes the 0.1 s left on the timer, so the drop has been attempted and refused by now.
  y.seconds(0.15f);
  ASSERT_EQ(d.items.size(), 1u) << "refused while the other intake runs";
  EXPECT_EQ(ours->object().parent(), d.backpack.get());
  // Covers the next attempt and the intake that follows it.
  y.seconds(0.8f);
  EXPECT_TRUE(d.items.empty());
  ASSERT_EQ(store._trn_S.size(), 2u);
  // The intruding item is at index 0 and the drone's own at 1, so the refused drop neither
  // replaced it nor was lost.
  EXPECT_EQ(store._trn_S[1].get(), &ours->object()) << "stored after the other one";
  EXPECT_EQ(d.backpack->child_count(), 0u);
}

TEST(Drone, BadSceneDataIsReportedOnceAndTheDroneCarriesOnOrWaits) {
  struct Case {
    const char* what;
    void (*spoil)(Yard&);
    const char* said;
    bool (*then)(Yard&);  // what the drone does about it
  } cases[] = {
      {"no item template", [](Yard& y) { y.drone().prefabItem = nullptr; }, "prefabItem is not set",
       [](Yard& y) { return y.drone().mode == DroneMode::getItems && y.rock(1)->count == 3; }},
      {"no pallet", [](Yard& y) { y.drone().dropPallet = nullptr; }, "dropPallet is missing",
       [](Yard& y) { return y.drone().mode == DroneMode::dropItem && y.drone().backpack->child_count() == 1; }},
      {"no drop point", [](Yard& y) { y.drone().endPos = nullptr; }, "endPos is not set",
       [](Yard& y) { return y.store()._trn_S.size() >= 2; }},
      {"a rock without loads", [](Yard& y) { y.rock(1)->count = 0; }, "Rock1 has count 0",
       [](Yard& y) { return y.rock(1) && (!y.rock(2) || y.rock(2)->count < 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y("rocks.json");
    ASSERT_TRUE(y.ok) << y.log();
    c.spoil(y);
    // Leaves time for the faulty step to come up again and again, so a count of one shows the
    // report is not repeated.
    y.seconds(6);
    EXPECT_TRUE(c.then(y));
    EXPECT_EQ(occurrences(y.log(), c.said), 1) << y.log();
  }
}

TEST(Cargo, BringsThreeCarsOnlyOnceTheHeroComesNearAndEachLeavesWhenEmptied) {
  Yard y("cargo.json");
  ASSERT_TRUE(y.ok) << y.log();
  // Only the hero should affect the bay here.
  y.walker().set_enabled(false);
  y.place_hero({0, 0, 14.5f});
  y.seconds(3);
  EXPECT_FALSE(y.bay().car) << "4.5 from the point 10 in front of the bay is too far";
  EXPECT_NEAR(y.bay_turn(), 0, 1e-3f);

  // Now 3.5 from that point, so the trigger distance lies between 3.5 and 4.5.
  y.place_hero({0, 0, 13.5f});
  ASSERT_TRUE(y.until([&] { return static_cast<bool>(y.bay().car); }, 1));
  int engines = 0;
  for (eng::GameObject* o : y.find("Game")->children())
    if (eng::AudioSource* a = o->find<eng::AudioSource>(); a && a->clip == "engine") ++engines;
  EXPECT_EQ(engines, 1) << "hub clip 4 announces the car";

  std::vector<eng::GameObject*> cars;
  for (int trip = 0; trip < 3; ++trip) {
    SCOPED_TRACE(trip);
    // On later passes the next car is already there once the previous one is gone, because the
    // hero still stands within range.
    eng::Ref<eng::GameObject> car = y.bay().car;
    ASSERT_TRUE(car);
    cars.push_back(car.get());
    EXPECT_TRUE(car->active_self());
    EXPECT_EQ(car->parent(), &y.bay().object());
    // The extra 0.05 s is three frames of slack over the 2 s turn.
    y.seconds(2.05f);
    EXPECT_NEAR(y.bay_turn(), 180, 0.5f) << "a 2 s half-turn brings it in";
    EXPECT_NEAR(car->transform.position().z, 2, 1e-3f);
    y.seconds(1);
    EXPECT_TRUE(car) << "it waits for its load to be taken";
    y.take_load();
    y.frames(2);
    // The turn averages 1.5 degrees a frame, so this small margin only asks whether it has
    // started. The absolute value is needed because bay_turn never reads above 180.
    EXPECT_GT(std::abs(y.bay_turn() - 180), 0.01f) << "and turns out at once";
    y.seconds(2.05f);
    EXPECT_FALSE(car);
  }
  EXPECT_NE(cars[0], cars[1]);
  // Longer than a whole turn in and out, so a fourth car would have been seen.
  y.seconds(5);
  EXPECT_FALSE(y.bay().car) << "three trips by default";
  EXPECT_NEAR(y.bay_turn(), 0, 0.5f);
}

TEST(Cargo, TheHerosMagnetEmptiesTheCar) {
  Yard y("cargo.json");
  ASSERT_TRUE(y.ok) << y.log();
  y.walker().set_enabled(false);
  // One trip only, so the two items counted at the end come from a single car.
  y.bay()._kol_hodok = 1;
  y.place_hero({0, 0, 13});
  ASSERT_TRUE(y.until([&] { return static_cast<bool>(y.bay().car); }, 1));
  eng::Ref<eng::GameObject> car = y.bay().car;
  // Stands next to z = 2, where the car comes to rest. The car leaving within the limit shows that
  // the magnet took its load.
  y.place_hero({0, 0, 3});
  ASSERT_TRUE(y.until([&] { return !car; }, 8));
  EXPECT_EQ(y.hero()._stack_S.size(), 2u) << "both items of the load ride on the hero";
}

TEST(Cargo, ABayWithoutItsCarOrACarWithoutItsLoadIsReported) {
  struct Case {
    std::vector<const char*> gone;
    // The second case removes both children of the car; with only the load gone, the bed would
    // become child 0.
    const char* said;
  } cases[] = {{{"Bay/Car"}, "has no child 0 to clone"}, {{"Bay/Car/Load", "Bay/Car/Bed"}, "its car has no child 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Yard y("cargo.json");
    ASSERT_TRUE(y.ok) << y.log();
    for (const char* path : c.gone) y.w().destroy(y.find(path));
    y.place_hero({0, 0, 13});
    // Three trips of about 4 s would fit in this time, yet the report must appear once and no car
    // may remain.
    y.seconds(14);
    EXPECT_FALSE(y.bay().car);
    EXPECT_EQ(occurrences(y.log(), c.said), 1) << y.log();
  }
}

TEST(Drone2, RunsToTheCarLoadsFromItsOwnTemplateAndFeedsTheFactory) {
  Yard y("cargo.json");
  ASSERT_TRUE(y.ok) << y.log();
  y.queue_pieces(3);
  game::Drone2& wk = y.walker();
  eng::Animator& ani = *wk.animator;
  y.frames(2);
  EXPECT_EQ(wk.mode, DroneMode::wait);
  EXPECT_FALSE(wk.isRun);
  EXPECT_EQ(ani.current_state(0), "Idle");

  y.place_hero({0, 0, 13});
  ASSERT_TRUE(y.until([&] { return wk.mode == DroneMode::moveStart; }, 1));
  EXPECT_EQ(wk.targetGet, y.bay().car);
  EXPECT_EQ(ani.current_state(0), "Run");
  glm::vec3 first_target = wk.target;
  y.frames(60);
  // The car rides on the turning bay, so a target fixed at the start would lead the walker to a
  // place the car has left.
  EXPECT_GT(glm::distance(wk.target, first_target), 0.5f) << "it follows the car as the bay turns";
  EXPECT_LT(glm::distance(wk.target, y.bay().car->transform.position()), 0.2f);

  ASSERT_TRUE(y.until([&] { return wk.mode == DroneMode::getItems; }, 5));
  EXPECT_LT(glm::distance(y.find("Walker")->transform.position(), y.bay().car->transform.position()), 1.1f);
  EXPECT_EQ(ani.current_state(0), "Idle");
  ASSERT_TRUE(y.until([&] { return wk.mode == DroneMode::moveEnd; }, 1));
  ASSERT_EQ(wk.items.size(), 1u);
  EXPECT_EQ(wk.items[0]->object().parent(), wk.backpack.get());
  // The walker makes its item from its own template, so both of the car's items are still there.
  EXPECT_EQ(y.bay().car->child(0)->child_count(), 2u) << "the car's own load is left for the hero";
  EXPECT_EQ(ani.current_state(0), "Run");

  ASSERT_TRUE(y.until([&] { return wk.mode == DroneMode::dropItem; }, 5));
  EXPECT_EQ(y.paid(), 0);
  // The 0.5 s wait plus three frames of slack.
  y.seconds(0.55f);
  EXPECT_EQ(y.paid(), 1) << "dropped into the factory 0.5 s after arriving";
  EXPECT_EQ(wk.mode, DroneMode::moveStart) << "and back for more while the car still carries trash";
  // Enough for at least one more round trip.
  y.seconds(6);
  EXPECT_GE(y.paid(), 2);
}

TEST(Drone2, ACarThatLeavesOnlyStopsAWalkerStillOnItsWayToIt) {
  struct Case {
    const char* what;
    float speed;
    const char* drop;
    // Taking the load is what sends the car away, so this stage decides whether the walker is
    // still coming or already carrying something.
    DroneMode take_at;  // the load is taken as the walker starts this stage
    int paid;
  } cases[] = {
      {"leaving while the walker heads for it", 0.5f, "DropNear", DroneMode::moveStart, 0},
      {"leaving while the walker carries its trash away", 2, "DropFar", DroneMode::moveEnd, 1},
      {"emptied while the walker is away", 2, "DropNear", DroneMode::moveEnd, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y("cargo.json");
    ASSERT_TRUE(y.ok) << y.log();
    y.queue_pieces(3);
    // No second car may arrive, or the walker would rightly set off again.
    y.bay()._kol_hodok = 1;
    game::Drone2& wk = y.walker();
    // At 0.5 the walker cannot reach the car before it leaves; at 2 it can. DropFar keeps it away
    // until the car is gone, and DropNear brings it back while the emptied car is still there.
    wk.speed = c.speed;
    wk.endPos = y.find(c.drop);
    y.place_hero({0, 0, 13});
    ASSERT_TRUE(y.until([&] { return static_cast<bool>(y.bay().car); }, 1));
    eng::Ref<eng::GameObject> car = y.bay().car;
    ASSERT_TRUE(y.until([&] { return wk.mode == c.take_at; }, 5));
    y.take_load();
    y.frames(1);
    bool restarted = false;
    // Watches frame by frame until the bay has turned the emptied car out and destroyed it, since
    // a brief restart could be missed by looking only at the end.
    while (car) {
      DroneMode was = wk.mode;
      y.frames(1);
      if (was == DroneMode::wait && wk.mode == DroneMode::moveStart) restarted = true;
    }
    EXPECT_FALSE(restarted) << "no walk starts towards a car without trash";
    y.until([&] { return wk.mode == DroneMode::wait; }, 8);
    glm::vec3 rest = y.find("Walker")->transform.position();
    y.seconds(1);
    EXPECT_EQ(wk.mode, DroneMode::wait);
    EXPECT_FALSE(wk.isRun);
    EXPECT_TRUE(wk.items.empty());
    EXPECT_EQ(y.find("Walker")->transform.position(), rest);
    // An item already on the walker's back is still delivered, which is why only the first case
    // ends at 0.
    EXPECT_EQ(y.paid(), c.paid);
  }
}

TEST(Drone2, ADropAtABusyFactoryWaitsForTheNextDropInsteadOfBeingLost) {
  Yard y("cargo.json");
  ASSERT_TRUE(y.ok) << y.log();
  y.queue_pieces(3);
  game::Drone2& wk = y.walker();
  y.place_hero({0, 0, 13});
  ASSERT_TRUE(y.until([&] { return wk.mode == DroneMode::dropItem; }, 8));
  ASSERT_TRUE(y.until([&] { return wk.time <= 0.1f; }));
  eng::GameObject* other = y.w().clone(*y.find("Templates/Trash"), {8, 1, 3}, glm::quat(1, 0, 0, 0), nullptr);
  game::Fact& f = y.fact();
  f.start_routine(f.ie_Trash_In(nullptr, other->find<game::Stack>()));
  // No frame has run since the routine was started, so the factory takes the item in the routine's
  // first step.
  EXPECT_EQ(y.paid(), 1);
  y.seconds(0.15f);
  EXPECT_EQ(wk.items.size(), 1u) << "kept while the factory takes the other item";
  // Together with the 0.15 s above this is 0.65 s: up to 0.1 s to the refused drop, then 0.5 s to
  // the next one.
  y.seconds(0.5f);
  EXPECT_EQ(y.paid(), 2);
  EXPECT_TRUE(wk.items.empty());
}

TEST(DroneRoom, WithNobodyPlayingTheDronesStillFeedTheFactory) {
  Yard y("room.json");
  ASSERT_TRUE(y.ok) << y.log();
  // Gives the room's model time to queue its pieces before they are counted.
  y.frames(20);
  game::Fact& f = *y.find("LEVEL/Room 1/Factory")->find<game::Fact>();
  game::Unit& hero = *game::HERO::_->_Unit;
  glm::vec3 start = hero.object().transform.position();
  const std::size_t queued = f._stack_Detail_S.size();
  ASSERT_GE(queued, 20u) << "the model queued its pieces";
  y.seconds(40);
  // The hero neither moves nor carries anything, so the finished details can only come from the
  // drones.
  EXPECT_LT(glm::distance(hero.object().transform.position(), start), 0.01f);
  EXPECT_TRUE(hero._stack_S.empty());
  EXPECT_GE(f._kol_ready_box, 5) << "details made from the drones' trash";
  // No piece is lost or counted twice: with 20 queued, 5 ready and 3 in work, 12 must still be
  // waiting.
  EXPECT_EQ(f._stack_Detail_S.size() + f._stack_Work_S.size() + static_cast<std::size_t>(f._kol_ready_box), queued);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(y.find("LEVEL/Room 1/Rock " + std::to_string(i))) << "rock " << i;
}
