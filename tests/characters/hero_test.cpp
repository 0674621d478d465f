// Player control as the player meets it: a drag on the screen walks the hero at his agent's
// speed with the camera rig on him, a released or tiny joystick stops him, a frozen control
// holds hero and rig, floor marks light in trigger areas, and the tool-holding figure runs
// while the joystick is pushed.
#include <gtest/gtest.h>

#include "characters/Level.h"
#include "platform/anim/Animator.h"

using chars::Level;

namespace {

// Compares x and z and leaves height out, so a small vertical offset from the ground does not fail
// a walking test.
void expect_flat(glm::vec3 got, glm::vec3 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what << " x";
  EXPECT_NEAR(got.z, want.z, tol) << what << " z";
}

// Pressed below the interface, then pushed to the right for good.
const char* kDragRight = "1 down 360 1000\n2 move 460 1000\n62 up\n";

}  // namespace

TEST(HeroWalk, WalksAlongTheDragAtAgentSpeedAndStopsOnRelease) {
  Level l(kDragRight);
  ASSERT_TRUE(l.h.ok) << l.log();
  EXPECT_FALSE(l.find("Hero/Arrow")->active_self()) << "the hint arrow is hidden at creation";
  l.frames(2);
  expect_flat(l.hero_pos(), {0, 0, 0}, 1e-3f, "nothing moves before the joystick has an output");
  // This makes 61 frames in all, one short of the release scripted for frame 62. At speed 5, 58/60
  // of a second is about 4.83 units, and the 0.35 tolerance is worth about four frames of walking.
  l.frames(59);
  glm::vec3 p = l.hero_pos();
  float seconds = 58.0f / 60;
  EXPECT_NEAR(p.x, 5 * seconds, 0.35f) << "speed 5 from the character's _speed";
  EXPECT_NEAR(p.z, 0, 0.05f);
  EXPECT_NEAR(l.rig().transform.position().x, p.x, 5.0f / 60 + 1e-3f) << "the rig follows within a frame's walk";
  EXPECT_GT(l.hero_obj().transform.forward().x, 0.95f) << "the hero faces where he walks";

  // Frame 67 is five frames past the release, which gives the hero time to come to rest before the
  // reference position is taken.
  l.frames(6);
  glm::vec3 stopped = l.hero_pos();
  l.frames(20);
  expect_flat(l.hero_pos(), stopped, 0.02f, "released: the hero stands");
  expect_flat(l.rig().transform.position(), l.hero_pos(), 1e-4f, "released: the rig still sits on the hero");
}

TEST(HeroWalk, ZeroInputSpeedHoldsHeroAndRig) {
  Level l(kDragRight);
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  game::HERO::_->_input_speed = 0;
  // The rig is put away from the hero on purpose: if it still followed him, it would be pulled
  // back to the origin and the check below would fail.
  l.rig().transform.set_position({7, 0, 7});
  l.frames(30);
  expect_flat(l.hero_pos(), {0, 0, 0}, 0.02f, "frozen hero");
  expect_flat(l.rig().transform.position(), {7, 0, 7}, 1e-5f, "the rig is left where it was");
  // The scripted finger is still down at frame 31, so restoring the speed is enough to set him
  // walking again; the 20 frames end at 51, before the release.
  game::HERO::_->_input_speed = 1;
  l.frames(20);
  EXPECT_GT(l.hero_pos().x, 1.0f);
  EXPECT_NEAR(l.rig().transform.position().x, l.hero_pos().x, 0.1f);
}

TEST(HeroWalk, DestinationIsHalfAMetreAlongTheJoystickOrHere) {
  // The offset is the joystick's direction scaled to 0.5, whatever its length. The last case has
  // length 0.005, so its direction is (0.6, 0, -0.8) and its offset (0.3, 0, -0.4).
  struct Case {
    glm::vec3 joy;
    glm::vec3 offset;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}},
               {{1e-6f, 0, 0}, {0, 0, 0}},  // too small to count
               {{0, 0, 0.01f}, {0, 0, 0.5f}},
               {{0.003f, 0, -0.004f}, {0.3f, 0, -0.4f}}};
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joy.x + c.joy.z);
    l.joy()._v_Joy_3d = c.joy;
    // Taken before the frame runs, because the destination is measured from where the hero stood
    // then.
    glm::vec3 here = l.hero_pos();
    l.frames(1);
    auto dest = l.hero()._Agent->destination();
    ASSERT_TRUE(dest.has_value());
    expect_flat(*dest, here + c.offset, 1e-3f, "destination");
    l.joy()._v_Joy_3d = {0, 0, 0};
    // Lets him settle at rest before the next case.
    l.frames(10);
  }
}

TEST(HeroWalk, StopStandsStillWhileTheJoystickIsPushed) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  game::HERO& hero = *game::HERO::_;
  // Clears the routines already running, so that none of them keeps walking him beside ie_Stop.
  hero.stop_all_routines();
  hero.start_routine(hero.ie_Stop());
  l.joy()._v_Joy_3d = {0, 0, 1};
  l.frames(30);
  expect_flat(l.hero_pos(), {0, 0, 0}, 0.02f, "stopped");
  // The joystick value set above still stands, so swapping the routine is the sole change.
  hero.stop_all_routines();
  hero.start_routine(hero.ie_Run());
  l.frames(30);
  EXPECT_GT(l.hero_pos().z, 1.0f) << "running again";
}

TEST(HeroAreas, EachAreaLightsItsOwnMarkWhileTheHeroIsInside) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  eng::GameObject* a = l.find("Areas/AreaA/Mark");
  eng::GameObject* b = l.find("Areas/AreaB/Mark");
  eng::GameObject* plain = l.find("Areas/Plain/Mark");
  struct Step {
    glm::vec3 at;
    bool a, b;
  } steps[] = {{{-5.5f, 0, -4}, true, true}, {{-4.3f, 0, -4}, false, true}, {{-10, 0, -4}, false, false}};
  // At x -5.5 the hero is inside both areas, at -4.3 in B alone and at -10 in neither, so the
  // second step shows one mark going out while the other stays lit.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at.x);
    l.hero()._Agent->warp(s.at);
    l.frames(3);
    EXPECT_EQ(a->active_self(), s.a);
    EXPECT_EQ(b->active_self(), s.b);
    EXPECT_FALSE(plain->active_self()) << "a trigger without an area is no area";
  }
}

TEST(HeroFigure, RunsFromTheFirstFrameTheJoystickIsPushedUntilItIsReleased) {
  Level l("5 down 360 1000\n6 move 460 1000\n20 up\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  ASSERT_TRUE(game::Bot::_);
  eng::Animator& ani = *game::Bot::_->_Ani;
  EXPECT_EQ(&ani.object(), l.find("Hero/Bot"));
  EXPECT_FALSE(ani.bone(eng::Bone::RightHand)->child(0)->active_self()) << "the mining tool is hidden at creation";
  // Joins the states of layers 0 and 1, so that one comparison covers both.
  auto states = [&] { return std::string(ani.current_state(0)) + "/" + std::string(ani.current_state(1)); };
  l.frames(6);
  EXPECT_EQ(states(), "Idle/Idle") << "the push reaches the joystick's output only at the end of frame 6";
  l.frames(1);
  EXPECT_EQ(states(), "Run/Run");
  // Ends at frame 19, the last before the release at 20; the next two frames end at 21.
  l.frames(12);
  EXPECT_EQ(states(), "Run/Run") << "a finger held still keeps the run";
  l.frames(2);
  EXPECT_EQ(states(), "Idle/Idle");
}
