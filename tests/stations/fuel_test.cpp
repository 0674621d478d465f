// The fuel room (tests/fixtures/fuel/room.json, written by room.py beside it from the room module
// tools/levels/fuel.py): played by hand through the start scene until the room closes, then the
// tanker's departure with a gate that carries Next, an early touch, a second fuelling and a
// tanker that lacks its parts.
#include "stations/Fuel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/Bot.h"
#include "flow/GAME.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "platform/services/Haptics.h"
#include "stations/RoomPlay.h"

using namespace eng;
using namespace game;

namespace {

const std::string kRoom = std::string(ARCADE_FIXTURES) + "/fuel/room.json";
const glm::vec3 kPark{0, 0, -1.5f};      // where the tanker stands in room 1
const glm::vec3 kWaiting{0, 0, -11};     // 11 back, out of sight
const glm::vec3 kNear{-3.5f, 0, -1.5f};  // within 4 of the parking place

// The accessors look the tanker up again on each call and dereference the result unchecked, so the
// level must hold LEVEL/Room 1/Tanker with a Fuel on it, and point() also needs the tanker to have
// a child.
struct Room : rooms::Play {
  explicit Room(const std::string& level = kRoom, bool through_start = false) : Play(level, through_start) {}

  Fuel& fuel() { return *find("LEVEL/Room 1/Tanker")->find<Fuel>(); }
  GameObject& tanker() { return fuel().object(); }
  glm::vec3 tanker_pos() { return tanker().transform.position(); }
  GameObject& point() { return *tanker().child(0); }
  // Counts over the whole recorded pattern list, so a test takes the count before and after a
  // stretch and compares the difference.
  int medium() {
    auto& p = w().haptics->patterns();
    return static_cast<int>(std::count(p.begin(), p.end(), "medium"));
  }
};

}  // namespace

// Plays the whole room once: waiting, arrival, pickup, carrying, filling, closing. The later tests
// each change one condition of this run.
TEST(FuelRoom, PlayedByHandTheNozzleGoesToThePumpAndTheRoomCloses) {
  Room r(kRoom, true);
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(20);
  ASSERT_TRUE(HERO::_ && GAME::_) << r.log();
  EXPECT_LT(glm::distance(r.tanker_pos(), kWaiting), 1e-4f) << "the tanker waits out of sight";
  EXPECT_FALSE(r.point().active_self());

  // It sets off once the hero is within 4 of its parking place and brakes into it in 2 s.
  ASSERT_TRUE(r.walk(kNear + glm::vec3(-0.6f, 0, 0), 0.2f));
  // Half a second standing at x = -4.1, which is 4.1 from the parking place, gives a tanker that
  // reacts too early time to show it.
  r.frames(30);
  EXPECT_LT(glm::distance(r.tanker_pos(), kWaiting), 1e-4f) << "4.1 from the parking place: still waiting";
  // Sampling begins during the walk, because the tanker may set off before the hero reaches kNear.
  std::vector<float> z;
  ASSERT_TRUE(r.walk(kNear, 0.2f, [&] { z.push_back(r.tanker_pos().z); }));
  for (int i = 0; i < 2 * 60 + 2; ++i) {
    r.frames(1);
    z.push_back(r.tanker_pos().z);
  }
  // Equal neighbours count as sorted, so frames spent waiting or parked pass. Together with the
  // end position below, this rules out overshooting and rolling back.
  EXPECT_TRUE(std::is_sorted(z.begin(), z.end()));
  EXPECT_LT(glm::distance(r.tanker_pos(), kPark), 1e-4f);

  ASSERT_TRUE(r.walk(r.tanker_pos(), 0.4f));
  r.frames(2);
  Fuel& f = r.fuel();
  ASSERT_EQ(f._corr_Fuel, 1) << r.log();
  EXPECT_EQ(r.hero()._kol_corr_Use, 1);
  EXPECT_FALSE(f._Col->enabled());
  ASSERT_TRUE(f._trn_Pistol);
  EXPECT_EQ(f._trn_Pistol->name, "Nozzle");
  EXPECT_EQ(f._trn_Pistol->parent(), Bot::_->_Ani->bone(Bone::RightHand));
  EXPECT_TRUE(r.point().active_self()) << "the filling point shows where to go";
  ASSERT_TRUE(f._trn_Rope && f._line_Rope);
  // The hose has 20 bodies: 0 to 18 under the rope holder, and 19 under the nozzle so that it
  // moves with the hand. Both ends are kinematic and the 18 between them swing. Each body after
  // the first carries a hinge, which makes 19 joints.
  const auto& hose = f._trn_Rope->children();
  ASSERT_EQ(hose.size(), 19u) << "body 19 rides on the nozzle";
  for (std::size_t k = 0; k < hose.size(); ++k) {
    EXPECT_EQ(hose[k]->name, "rope_" + std::to_string(k));
    EXPECT_EQ(hose[k]->layer(), HERO::_->object().layer());
    EXPECT_FLOAT_EQ(hose[k]->find<Rigidbody>()->mass(), 0.01f);
    EXPECT_EQ(hose[k]->find<Rigidbody>()->is_kinematic(), k == 0);
    EXPECT_FLOAT_EQ(hose[k]->find<SphereCollider>()->radius(), 0.1f);
    EXPECT_EQ(hose[k]->find<HingeJoint>() != nullptr, k > 0);
  }
  GameObject* end = f._trn_Pistol->find_child("rope_19");
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->find<Rigidbody>()->is_kinematic());
  // This joint links the two parents: without it the nozzle would move away and leave the hose
  // behind.
  EXPECT_EQ(end->find<HingeJoint>()->connected_body.get(), hose[18]->find<Rigidbody>());
  EXPECT_EQ(f._line_Rope->position_count(), 20);
  EXPECT_FLOAT_EQ(f._line_Rope->width, 0.1f);
  EXPECT_EQ(f._line_Rope->color, Fuel::kRope_Color);

  // Carrying the nozzle to the pump: the hose follows and the line runs along it.
  int buzzes = r.medium();
  // Filled during the walk as well, since filling can begin before the hero stops.
  std::vector<float> bar;
  ASSERT_TRUE(r.walk(r.point().transform.position(), 0.5f, [&] {
    bar.push_back(r.bar());
    for (int k = 0; k < 20; ++k) {
      // A failed ASSERT here leaves just the lambda, not the test; the failure is still recorded.
      // The check catches a joint chain that blows up into infinite or NaN positions.
      glm::vec3 p = f._line_Rope->positions[static_cast<std::size_t>(k)];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "vertex " << k;
    }
  }));
  EXPECT_LT(glm::distance(f._line_Rope->positions[0], kPark + glm::vec3(0, 0.2f, 0.6f)), 0.05f)
      << "body 0 stays at the tanker";
  // The cap of 600 samples, walk included, ends the loop if filling never finishes; the assertion
  // after it then fails with the log.
  while (f._corr_Fuel && bar.size() < 600) {
    r.frames(1);
    bar.push_back(r.bar());
  }
  ASSERT_EQ(f._corr_Fuel, 0) << r.log();
  auto first = std::find_if(bar.begin(), bar.end(), [](float x) { return x > 0; });
  auto full = std::find_if(bar.begin(), bar.end(), [](float x) { return x >= 1; });
  ASSERT_NE(full, bar.end());
  // Both end samples count, hence the + 1: a bar that first rises at sample 100 and is full at
  // sample 279 gives 180 / 60 = 3.0 s. The tolerance is 3 frames.
  EXPECT_NEAR(static_cast<double>(full - first + 1) / 60, 3.0, 0.05) << "about 3 s of filling";
  // The range stops before the first full sample, so what the bar does afterwards is not judged.
  EXPECT_TRUE(std::is_sorted(bar.begin(), full));
  // Filling for 3 s at two pulses a second gives 6; the count started before the walk, so more are
  // allowed.
  EXPECT_GE(r.medium() - buzzes, 6) << "a pulse every half second";
  for (const char* pump : {"LEVEL/Room 1/Pump", "LEVEL/Room 2/Pump 2"})
    EXPECT_EQ(r.find(pump)->find<Animator>()->current_state(), "Rotor_play") << pump;

  EXPECT_EQ(f._trn_Pistol->parent(), &r.tanker()) << "the nozzle hangs at the pump";
  EXPECT_LT(glm::distance(f._trn_Pistol->transform.position(), r.point().transform.position() + glm::vec3(0, 0.1f, 0)),
            1e-4f);
  EXPECT_FALSE(r.point().active_self());
  EXPECT_EQ(r.hero()._kol_corr_Use, 0);
  EXPECT_NE(r.log().find("Fuel_End"), std::string::npos);
  r.frames(5);
  auto ev = r.design_events();
  ASSERT_GE(ev.size(), 2u) << r.log();
  EXPECT_EQ(ev[1], "L0c1:0");

  // Six seconds outlast the 4 s that the tanker in the next test is given to drive back.
  r.frames(6 * 60);
  EXPECT_LT(glm::distance(r.tanker_pos(), kPark), 1e-4f) << "a gate without Next keeps the tanker parked";
  EXPECT_TRUE(f._trn_Pistol && f._trn_Rope);
}

TEST(FuelRoom, AGateThatCarriesNextSendsTheTankerOffOnlyAfterTheFuelling) {
  // The lambda edits the parsed level before it is loaded, so the fixture on disk stays as it is.
  Room r(rooms::scene_text(kRoom, [](nlohmann::json& j) {
    rooms::node(j, {"LEVEL", "Room 1", "Gate"})["components"] = nlohmann::json::parse(R"([{"type": "Next"}])");
  }));
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  ASSERT_TRUE(r.walk(kNear, 0.3f));
  // The drive in takes 2 s, which leaves about 3 s in which a tanker that ignores the unfinished
  // fuelling would leave.
  r.frames(5 * 60);
  EXPECT_LT(glm::distance(r.tanker_pos(), kPark), 1e-4f) << "parked, and it stays for the hero";
  EXPECT_EQ(r.tanker().child(1)->name, "Nozzle");

  ASSERT_TRUE(r.walk(r.tanker_pos(), 0.4f));
  r.frames(2);
  ASSERT_EQ(r.fuel()._corr_Fuel, 1);
  ASSERT_TRUE(r.walk(r.point().transform.position(), 0.5f));
  while (r.fuel()._corr_Fuel) r.frames(1);
  r.frames(2);
  EXPECT_FALSE(r.fuel()._trn_Pistol) << "nozzle, hose and line are cleared away";
  EXPECT_FALSE(r.fuel()._trn_Rope);
  EXPECT_FALSE(r.fuel()._line_Rope);
  r.frames(4 * 60 + 2);
  EXPECT_LT(glm::distance(r.tanker_pos(), kWaiting), 1e-4f) << "back at its waiting place";
  // Complaints from the station begin with this prefix, as the last test shows, so a normal run
  // must log none.
  EXPECT_EQ(r.log().find("Fuel: "), std::string::npos) << r.log();
}

TEST(FuelRoom, TouchingTheTankerOnItsWayInStartsAtOnce) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  ASSERT_TRUE(r.walk(kNear, 0.3f));
  // 50 frames are less than half of the 2 s drive, and the next assertion makes sure that the
  // tanker is still over 1 away from its place.
  r.frames(50);
  glm::vec3 moving = r.tanker_pos();
  ASSERT_GT(glm::distance(moving, kPark), 1.0f);
  // Warping puts the hero on the moving tanker at once; a walk would aim at a spot it has already
  // left.
  r.hero()._Agent->warp(moving);
  r.frames(2);
  EXPECT_EQ(r.fuel()._corr_Fuel, 1);
  EXPECT_GT(glm::distance(r.tanker_pos(), kPark), 0.01f) << "still on its way";
  r.frames(2 * 60);
  // With the tanker at z = -1.5 the point ends at (-3.6, 0, 1.9), so starting the fuelling early
  // did not cut the drive short.
  EXPECT_LT(glm::distance(r.point().transform.position(), kPark + glm::vec3(-3.6f, 0, 3.4f)), 1e-3f)
      << "the filling point arrives with it";

  // A second fuelling while this one runs ends at once.
  r.fuel().start_routine(r.fuel().ie_Fuel());
  EXPECT_EQ(r.fuel()._corr_Fuel, 1);
  // A second run that got past its guard would build another holder named Rope under the tanker.
  int holders = 0;
  for (GameObject* c : r.tanker().children()) holders += c->name == "Rope";
  EXPECT_EQ(holders, 1);
}

TEST(FuelRoom, ATankerWithoutFillingPointAndNozzleSaysSoAndStaysIdle) {
  // Without children the tanker has neither point nor nozzle, so point() must not be called in
  // this test.
  Room r(rooms::scene_text(kRoom, [](nlohmann::json& j) {
    rooms::node(j, {"LEVEL", "Room 1", "Tanker"}).erase("children");
  }));
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  EXPECT_NE(r.log().find("Fuel: LEVEL/Room 1/Tanker: needs the filling point at child 0 and the nozzle at child 1"),
            std::string::npos)
      << r.log();
  ASSERT_TRUE(r.walk(kNear, 0.3f));
  // The walk below takes the tanker's position once, so any drive in has to be over first.
  r.frames(2 * 60 + 10);
  ASSERT_TRUE(r.walk(r.tanker_pos(), 0.3f));
  r.frames(3);
  EXPECT_EQ(r.fuel()._corr_Fuel, 0);
  EXPECT_EQ(r.hero()._kol_corr_Use, 0);
  // Starting the routine directly bypasses the touch, which shows that the routine itself builds
  // no hose when the parts are absent.
  r.fuel().start_routine(r.fuel().ie_Fuel());
  EXPECT_FALSE(r.fuel()._trn_Rope);
}
