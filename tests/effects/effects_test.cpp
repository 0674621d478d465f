// The effects and utilities a level designer places, seen in small scenes: tweens and pop-ins
// (also while the game is paused), the hero's trigger areas, timed removal, the debug key that
// hides decorations, and the invisible obstacle that only some layers bump into.
#include <gtest/gtest.h>

#include <filesystem>

#include "characters/Unit.h"
#include "effects/HideObject.h"
#include "effects/Obst.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderers.h"
#include "support/Harness.h"

namespace {

// Measures effects by counting frames: Props loads a small scene, the tests advance it by frames
// or by seconds at 60 frames each, and compare transforms, active flags and lifetimes at known
// moments. Some tests set the time scale directly to tell game time from real time, and others
// press H through an input script whose frame numbers count from the start of the run. The hide
// flag is shared by all scenes of the process, so HideReset has to surround each test that presses
// the key.
const std::string kDir = std::string(ARCADE_FIXTURES) + "/effects/";

struct Props : test::Harness {
  explicit Props(const std::string& file = "effects.json", std::vector<std::string> args = {})
      : Harness(kDir + file, &game::register_types, std::move(args)) {}
  // Adding 0.5 before the cut rounds to the nearest frame, so a product that lands just under a
  // whole number does not lose one: 1.45 s is 87 frames.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  eng::Transform& at(const std::string& path) { return find(path)->transform; }
  void pause(bool on) { w().time.scale = on ? 0.0f : 1.0f; }
};

// HideObject's flag lives for the whole run; each test that presses H puts it back.
struct HideReset {
  // Cleared at both ends: here so that a test starts with visible signs, and in the destructor so
  // that a test left early by a failed ASSERT does not pass the flag on.
  HideReset() { game::HideObject::isHide = false; }
  ~HideReset() { game::HideObject::isHide = false; }
};

}  // namespace

TEST(FxTrnLoop, AOneShotTweenWaitsRunsAtItsSpeedAndGoesAtFactorOne) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  // A Ref, because the object removes itself and the loop below waits for this handle to turn
  // null.
  eng::Ref<eng::GameObject> o = p.find("Tweens/OneShot");
  eng::Transform& kept = p.at("Tweens/OneShotKeep");
  int frames = 0;
  while (o && frames++ < 120) p.frames(1);
  // The loop tests o before it counts, so frames stays at the number really run. With 30 frames of
  // wait and 30 of motion that is about 60; an object that never goes ends the loop after 120
  // frames and fails here.
  EXPECT_FALSE(o);
  EXPECT_NEAR(frames, 60, 2) << "0.5 s of wait and 0.5 s at speed 2";
  EXPECT_FLOAT_EQ(kept.local_position().y, 2) << "the twin that is kept ends on the offset times _cur(1)";
  p.seconds(1);
  EXPECT_FLOAT_EQ(kept.local_position().y, 2) << "and stays there";
}

TEST(FxTrnLoop, APausingTweenRunsAtTimeScaleZeroButItsWaitCountsGameTime) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(1);
  p.pause(true);
  auto yaw = [&](const char* name) { return p.at(std::string("Tweens/") + name).local_euler().y; };
  float paused = yaw("Paused"), waiting = yaw("PausedWait"), scaled = yaw("Scaled");
  p.seconds(0.5f);
  // 45 degrees in half a second, so it turns 90 degrees a second.
  EXPECT_NEAR(yaw("Paused") - paused, 45, 2) << "real time moves it";
  EXPECT_FLOAT_EQ(yaw("PausedWait"), waiting) << "its wait stands still with the game";
  EXPECT_FLOAT_EQ(yaw("Scaled"), scaled);
  p.pause(false);
  p.seconds(0.75f);
  // One frame of the wait had passed before the pause. Of the 0.75 s run now, about 0.48 s finish
  // the wait and 0.27 s remain for turning, which at 90 degrees a second is about 24.
  EXPECT_NEAR(yaw("PausedWait") - waiting, 24, 3) << "turning since its 0.5 s wait ended";
}

TEST(FxTrnLoop, EnabledAgainItRestartsFromWhereTheObjectStands) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  eng::GameObject* slide = p.find("Tweens/Slide");
  p.seconds(0.5f);
  EXPECT_NEAR(slide->transform.local_position().x, 4, 0.05f);
  EXPECT_NEAR(slide->transform.local_scale().x, 1.5f, 0.05f);
  slide->set_active(false);
  p.seconds(0.5f);
  EXPECT_NEAR(slide->transform.local_position().x, 4, 0.05f) << "stopped while off";
  slide->set_active(true);
  // Longer than a whole run. The full offset of 2 is applied again from x = 4 and ends at 6;
  // carrying on with the interrupted half would have ended sooner.
  p.seconds(1.2f);
  EXPECT_NEAR(slide->transform.local_position().x, 6, 0.05f) << "the offset applies from the halfway placement";
  EXPECT_NEAR(slide->transform.local_scale().x, 2.5f, 0.05f);
}

TEST(FxEnable, PopsInAlongTheHubCurveOnRealTimeEachTimeItIsEnabled) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  eng::GameObject* pop = p.find("Tweens/Pop");
  p.seconds(1);
  EXPECT_NEAR(pop->transform.local_scale().x, 2, 1e-4f);
  p.pause(true);
  pop->set_active(false);
  // Set while the object is off, to show that the target scale is the 2 it was created with and
  // not whatever it has when enabled.
  pop->transform.set_local_scale(glm::vec3(0.7f));
  pop->set_active(true);
  EXPECT_NEAR(pop->transform.local_scale().x, 0.7f, 1e-4f) << "it waits one frame first";
  p.frames(15);
  EXPECT_NEAR(pop->transform.local_scale().x, 1, 0.05f) << "half-way, with the game paused";
  // 31 frames in all since it was enabled: one of waiting and about half a second of growing,
  // counted in real time because the time scale is still 0.
  p.frames(16);
  EXPECT_NEAR(pop->transform.local_scale().x, 2, 1e-4f) << "back to the scale it was made with";
}

TEST(FxArea, ItsMarkShowsOnlyWhileTheHeroStandsInItsBox) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  eng::GameObject* mark = p.find("Area/Mark");
  EXPECT_FALSE(mark->active_self()) << "hidden at creation";
  auto* box = p.find("Area")->find<eng::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->is_trigger());
  game::Unit& hero = *p.find("Hero")->find<game::Unit>();
  struct Step {
    glm::vec3 at;
    bool shown;
  } steps[] = {{{-6.5f, 0, -4}, true}, {{-5, 0, -3}, true}, {{-9, 0, -4}, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at.x);
    hero._Agent->warp(s.at);
    // warp() moves the agent at once, and a few frames are left for the trigger to notice that the
    // hero has entered or gone.
    p.frames(3);
    EXPECT_EQ(mark->active_self(), s.shown);
  }

  std::vector<eng::BoxCollider*> boxes;
  p.find("AreaSized")->find_all_in_children(boxes);
  // Exactly one box means that the area has taken over the designer's collider and has not added a
  // second one of its own.
  ASSERT_EQ(boxes.size(), 1u) << "a box the designer sized is the area's box";
  EXPECT_TRUE(boxes[0]->is_trigger());
  hero._Agent->warp({-5.2f, 0, 4});
  p.frames(3);
  EXPECT_TRUE(p.find("AreaSized/Mark")->active_self()) << "inside the sized box, outside a unit one";
}

TEST(DestroyFx, StopsEmittingAtThreeSecondsAndGoesAtFive) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  eng::Ref<eng::GameObject> fx = p.find("Sparks");
  eng::ParticleSystem& ps = *p.find("Sparks/Emitter")->find<eng::ParticleSystem>();
  // The checks lie 0.1 s on either side of each limit: 2.9 and 3.1 s for the end of emission, 4.9
  // and 5.1 s for the removal.
  p.seconds(2.9f);
  EXPECT_TRUE(ps.playing());
  p.seconds(0.2f);
  EXPECT_FALSE(ps.playing());
  p.seconds(1.8f);
  EXPECT_TRUE(fx);
  p.seconds(0.2f);
  EXPECT_FALSE(fx);
}

TEST(DestroyDelay, GoesItsDelayAfterItsFirstFrame) {
  Props p;
  ASSERT_TRUE(p.ok) << p.log();
  eng::Ref<eng::GameObject> o = p.find("Timed");
  // Still there at 1.45 s and gone at 1.55 s, which places the removal at about 1.5 s.
  p.seconds(1.45f);
  EXPECT_TRUE(o);
  p.seconds(0.1f);
  EXPECT_FALSE(o);
}

TEST(HideObject, KeyHHidesThemAllForTheRestOfTheRunEvenInALaterScene) {
  // Declared before any scene so that it is destroyed last, when no object that reads the flag is
  // left.
  HideReset reset;
  std::string script = test::temp_dir("hide") + "/input.txt";
  test::write_file(script, "10 key H\n");
  {
    Props p("effects.json", {"--input", script});
    ASSERT_TRUE(p.ok) << p.log();
    // Stops one frame before the scripted key, so the single frame that follows shows the effect
    // of H alone.
    p.frames(9);
    EXPECT_TRUE(p.find("Signs/SignA")->active_self());
    p.frames(1);
    EXPECT_FALSE(p.find("Signs/SignA")->active_self());
    EXPECT_FALSE(p.find("Signs/SignB")->active_self());
    EXPECT_TRUE(p.find("Signs/Plain")->active_self()) << "only objects that carry it";
    eng::GameObject* later = p.find("Signs/Later");
    // It switches itself off inside this call: no frame runs before the check below.
    later->set_active(true);
    EXPECT_FALSE(later->active_self()) << "one enabled afterwards switches itself off";
  }
  std::filesystem::remove_all(std::filesystem::path(script).parent_path());
  // A new scene in the same process, with no key pressed. The block above has already ended the
  // first one, so only the static flag can hide this sign.
  test::Harness next(R"({"objects": [{"name": "Sign", "components": [{"type": "HideObject"}]}]})");
  ASSERT_TRUE(next.ok);
  EXPECT_FALSE(next.find("Sign")->active_self()) << "a sign of the next level scene stays hidden";
}

TEST(Obst, OnlyTeamOneAndUnexcludedLayersBumpIntoIt) {
  Props p("obstacle.json");
  ASSERT_TRUE(p.ok) << p.log();
  eng::GameObject* wall = p.find("Wall");
  EXPECT_EQ(wall->layer(), game::kObst_Layer);
  EXPECT_FALSE(wall->find<eng::MeshRenderer>()->enabled()) << "invisible";
  ASSERT_NE(wall->find<eng::Rigidbody>(), nullptr);
  EXPECT_TRUE(wall->find<eng::Rigidbody>()->is_kinematic());
  p.frames(2);
  for (const char* name : {"Friend", "Foe"}) {
    game::Unit& u = *p.find(name)->find<game::Unit>();
    // Both are sent 6 units along x, through the wall, so the difference in where they end up
    // comes from their team.
    u._Agent->set_destination(u.object().transform.position() + glm::vec3(6, 0, 0));
  }
  p.seconds(3);
  EXPECT_GT(p.at("Friend").position().x, 2) << "team 0 walks through";
  EXPECT_LT(p.at("Foe").position().x, 0) << "team 1 is stopped";
  // Both limits are needed: below 0 it has not got through, and above -1 it has come as far as the
  // wall and did not simply stay behind.
  EXPECT_GT(p.at("Foe").position().x, -1) << "at the obstacle";
  EXPECT_GT(p.at("Shots/Shot8").position().x, 2) << "team 0 projectiles pass";
  EXPECT_GT(p.at("Shots/Shot9").position().x, 2) << "team 1 projectiles pass";
  EXPECT_LT(p.at("Shots/Ball").position().x, 0) << "anything else bounces off";
}

TEST(EffectsRoom, TheDecorationsOfARoomWorkInTheLevel) {
  HideReset reset;
  std::string script = test::temp_dir("deco") + "/input.txt";
  // Frame 200 comes after the glow and arrow checks, which use the first 28 frames, and before the
  // confetti ends at about frame 300.
  test::write_file(script, "200 key H\n");
  Props p("room.json", {"--input", script});
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  for (const char* name : {"Edge W", "Edge E"}) {
    eng::GameObject* e = p.find(std::string("LEVEL/Room 1/") + name);
    EXPECT_EQ(e->layer(), game::kObst_Layer) << name;
    EXPECT_FALSE(e->find<eng::MeshRenderer>()->enabled()) << name;
  }
  eng::GameObject* glow = p.find("LEVEL/Room 1/Gate Pad/Glow");
  EXPECT_FALSE(glow->active_self());
  game::Unit& hero = *p.find("Hero")->find<game::Unit>();
  hero._Agent->warp({5.5f, 0, 0});
  p.frames(3);
  EXPECT_TRUE(glow->active_self()) << "the pad before the gate lights under the hero";
  hero._Agent->warp({0, 0, 0});
  p.frames(3);
  EXPECT_FALSE(glow->active_self());

  eng::Transform& bob = p.at("LEVEL/Room 1/Gate Arrow/Bob");
  float low = bob.local_position().y;
  p.frames(20);
  EXPECT_GT(bob.local_position().y, low + 0.1f) << "the arrow over the gate bobs";
  EXPECT_TRUE(p.find("LEVEL/Room 1/Welcome Puff")) << "the confetti lasts 5 s";
  // Brings the run to frame 208, just past the key press.
  p.frames(180);
  EXPECT_FALSE(p.find("LEVEL/Room 1/Gate Arrow")->active_self()) << "key H hides it";
  EXPECT_FALSE(p.find("LEVEL/Room 1/Corner Sign")->active_self());
  EXPECT_TRUE(p.find("LEVEL/Room 1/Factory")->active_self());
  // Another 120 frames lead to frame 328, beyond the 300 that the confetti lasts.
  p.seconds(2);
  EXPECT_FALSE(p.find("LEVEL/Room 1/Welcome Puff"));
  std::filesystem::remove_all(std::filesystem::path(script).parent_path());
}
