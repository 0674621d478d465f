// The floating joystick driven by scripted touches: the direction follows the finger and turns
// with the camera's heading, the knob stays within its reach, a press on the interface never
// becomes a drag, and releasing zeroes the outputs and hides the widget.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/Level.h"
#include "platform/ui/RectTransform.h"

using chars::Level;

namespace {

// The screen is 720 x 1480 pixels, the camera's field of view 60 degrees, the canvas matched
// to 2960 reference pixels of height at plane distance 2, and the base scaled 2.
const float kCanvasUnit = 2 * 2 * std::tan(glm::radians(30.0f)) / 2960;
const float kBaseUnit = kCanvasUnit * 2;
const float kReach = 0.02f / kBaseUnit;                         // |_v_Joy_2d| with the knob at its reach
const float kPixel = 2 * std::tan(glm::radians(30.0f)) / 1480;  // world units per pixel at depth 1

void expect_dir(glm::vec3 got, glm::vec3 want, const std::string& what) {
  glm::vec3 g = glm::length(got) > 0 ? glm::normalize(got) : got;
  glm::vec3 w = glm::normalize(want);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], w[i], 2e-3f) << what << " [" << i << "]";
}

std::string drag(int x, int y) {
  return "1 down 360 1000\n2 move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

}  // namespace

TEST(JoyDrag, DirectionFollowsTheFingerAndTheKnobStaysWithinReach) {
  struct Case {
    int dx, dy;  // pixels on the screen, y down
    glm::vec3 dir;
    float size;
  } cases[] = {{100, 0, {1, 0, 0}, kReach},
               {0, -100, {0, 0, 1}, kReach},
               {-300, 300, {-1, 0, -1}, kReach},
               {10, 0, {1, 0, 0}, 10 * kPixel / kBaseUnit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Level l(drag(360 + c.dx, 1000 + c.dy));
    ASSERT_TRUE(l.h.ok) << l.log();
    l.frames(2);
    game::JOY& j = l.joy();
    EXPECT_NEAR(glm::length(j._v_Joy_2d), c.size, c.size * 2e-3f);
    EXPECT_NEAR(j._v_Joy_2d.z, 0, 1e-6f);
    EXPECT_NEAR(glm::length(j._v_Joy_3d), c.size, c.size * 2e-3f);
    EXPECT_NEAR(j._v_Joy_3d.y, 0, 1e-5f);
    expect_dir(j._v_Joy_3d, c.dir, "ground direction");
    expect_dir({j._v_Joy_2d.x, 0, j._v_Joy_2d.y}, c.dir, "knob offset");
  }
}

TEST(JoyDrag, TurnsWithTheCameraHeading) {
  Level l("1 down 360 1000\n2 move 360 900\n3 move 460 1000\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.rig().transform.set_euler({0, 90, 0});
  l.frames(2);
  glm::vec3 ahead = l.find("Rig/Camera")->transform.forward();
  expect_dir(l.joy()._v_Joy_3d, {ahead.x, 0, ahead.z}, "up is the camera's forward on the ground");
  expect_dir(l.joy()._v_Joy_3d, {1, 0, 0}, "which is world +x");
  EXPECT_GT(l.joy()._v_Joy_2d.y, 0) << "the knob's own offset does not turn";
  l.frames(1);
  expect_dir(l.joy()._v_Joy_3d, {0, 0, -1}, "right is the camera's right");
}

TEST(JoyDrag, ReturningToThePressPointCentresAndReleaseHides) {
  Level l("1 down 360 1000\n2 move 460 1000\n3 move 360 1000\n5 up\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  ASSERT_GT(glm::length(l.joy()._v_Joy_3d), 0);
  EXPECT_TRUE(l.widget().active_self());
  l.frames(2);
  EXPECT_EQ(l.joy()._v_Joy_2d, glm::vec3(0));
  EXPECT_EQ(l.joy()._v_Joy_3d, glm::vec3(0));
  EXPECT_TRUE(l.widget().active_self()) << "still dragging";
  l.frames(1);
  EXPECT_EQ(l.joy()._v_Joy_3d, glm::vec3(0));
  EXPECT_FALSE(l.widget().active_self());
}

TEST(JoyDrag, KnobAndBaseAreDrawnUnderTheFinger) {
  Level l("1 down 360 1000\n2 move 380 1000\n3 move 660 1000\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  auto screen = [&](const char* path) { return l.find(path)->find<eng::RectTransform>()->screen_position(); };
  l.frames(2);
  glm::vec2 base = screen("Canvas/InGame/Panel/Joystick/Base");
  EXPECT_NEAR(base.x, 360, 0.5f);
  EXPECT_NEAR(base.y, 1480 - 1000, 0.5f);
  glm::vec2 knob = screen("Canvas/InGame/Panel/Joystick/Base/Knob");
  EXPECT_NEAR(knob.x, 380, 0.5f) << "within reach the knob sits under the finger";
  l.frames(1);
  knob = screen("Canvas/InGame/Panel/Joystick/Base/Knob");
  EXPECT_NEAR(knob.x - base.x, 0.02f / kPixel, 0.5f) << "beyond reach it stops at 0.02 world units";
}

TEST(JoyDrag, HiddenWidgetStillSteers) {
  Level l(drag(460, 1000));
  ASSERT_TRUE(l.h.ok) << l.log();
  l.joy()._show = false;
  l.frames(2);
  EXPECT_FALSE(l.widget().active_self());
  expect_dir(l.joy()._v_Joy_3d, {1, 0, 0}, "steering");
}

TEST(JoyDrag, PressAndReleaseInOneFrameLeavesNothing) {
  Level l("1 down 460 1000\n1 up\n3 down 360 1000\n4 move 360 900\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  EXPECT_FALSE(l.widget().active_self());
  EXPECT_EQ(l.joy()._v_Joy_3d, glm::vec3(0));
  l.frames(2);
  expect_dir(l.joy()._v_Joy_3d, {0, 0, 1}, "the next press drags again");
}

TEST(JoyDrag, AFingerThatLandsAndMovesInOneFrameSteersFromWhereItLanded) {
  Level l("1 down 360 1000\n1 move 460 1000\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  auto screen = [&](const char* path) { return l.find(path)->find<eng::RectTransform>()->screen_position(); };
  EXPECT_NEAR(screen("Canvas/InGame/Panel/Joystick/Base").x, 360, 0.5f) << "the base is where the finger landed";
  expect_dir(l.joy()._v_Joy_3d, {1, 0, 0}, "already steering towards the finger");
  // A tap on the shop button that slides off it within the frame is still the button's.
  Level b("1 down 620 90\n1 move 300 1000\n");
  ASSERT_TRUE(b.h.ok) << b.log();
  b.frames(2);
  EXPECT_EQ(b.joy()._v_Joy_3d, glm::vec3(0));
  EXPECT_FALSE(b.widget().active_self());
}

TEST(JoyInterface, PressOnAButtonNeverBecomesADrag) {
  // The shop button sits in the top-right corner, 150 pixels square, 20 from the edges.
  Level l("3 down 620 90\n4 move 300 1000\n5 move 200 1100\n6 up\n8 down 360 1000\n9 move 460 1000\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(5);
  EXPECT_EQ(l.joy()._v_Joy_2d, glm::vec3(0)) << "the finger has moved off the button and across the screen";
  EXPECT_EQ(l.joy()._v_Joy_3d, glm::vec3(0));
  EXPECT_FALSE(l.widget().active_self());
  l.frames(4);
  expect_dir(l.joy()._v_Joy_3d, {1, 0, 0}, "a press below the interface drags");
  EXPECT_TRUE(l.widget().active_self());
}
