// The widgets above the characters as the player sees them: the use ring's fill and colour,
// the health bar's layout, every widget facing the camera, and the debug key I.
#include <gtest/gtest.h>

#include "characters/Hp.h"
#include "characters/Level.h"
#include "characters/Sms.h"
#include "characters/Use.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

using chars::Level;

namespace {

// Compares x, y and z one by one, so a failure names the component that is off by its index.
void expect_vec(glm::vec3 got, glm::vec3 want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

// q and -q are the same rotation, hence the absolute value of the dot product. That dot is the
// cosine of half the angle between the two, so 1e-4 lets them differ by about 1.6 degrees.
void expect_same_rotation(glm::quat a, glm::quat b, const std::string& what) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << what;
}

}  // namespace

TEST(WidgetUse, RingShowsOnlyBetweenEmptyAndFullWithOffsetAndHue) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  game::Use& ring = *l.hero()._Use;
  EXPECT_EQ(ring._mat_Icon->texture, "icon_pick.png") << "a character's ring shows icon 1";
  EXPECT_FALSE(ring.object().active_self()) << "a fresh ring is hidden";

  // The colours are fully saturated, with hue 0.4 * vol: 0 is red, 0.25 gives hue 0.1 (36 degrees,
  // green 0.6), 0.5 gives 0.2 and 1 gives 0.4. The 0.25 case has to stay last, because the check
  // after the loop relies on its colour.
  struct Case {
    float vol;
    bool shown;
    glm::vec4 color;
  } cases[] = {{0, false, {1, 0, 0, 1}},
               {1, false, {0, 1, 0.4f, 1}},
               {0.5f, true, {0.8f, 1, 0, 1}},
               {0.25f, true, {1, 0.6f, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vol);
    ring.fn_Vol(c.vol, true);
    EXPECT_EQ(ring.object().active_self(), c.shown);
    EXPECT_NEAR(ring._mat_Circ->texture_offset.x, 0, 1e-6f);
    // The fill is a shift of the texture over its upper half: 0.5 when empty, 0.625 at a quarter,
    // 1 when full.
    EXPECT_NEAR(ring._mat_Circ->texture_offset.y, 0.5f + 0.5f * c.vol, 1e-6f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ring._mat_Circ->color[i], c.color[i], 1e-5f) << i;
  }

  ring.fn_Vol(0.5f, false);
  // Green is still 0.6 from the 0.25 case; with the flag set, half full would have made it 1.
  EXPECT_NEAR(ring._mat_Circ->color.g, 0.6f, 1e-5f) << "without the colour flag the colour stays";
  game::Use& other = *l.thief()._Use;
  EXPECT_NE(other._mat_Circ, ring._mat_Circ);
  EXPECT_NEAR(other._mat_Circ->texture_offset.y, 0.5f, 1e-6f) << "filling one ring leaves the others";
  auto* ring_renderer = l.hero()._Use->object().child(0)->find<eng::MeshRenderer>();
  EXPECT_EQ(ring_renderer->materials[0], ring._mat_Circ) << "the ring draws the material it fills";
}

TEST(WidgetHp, BarLengthFollowsMaximumAndFillStartsAtItsLeftEnd) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  // The back is 0.05 longer than the bar and the line starts half a bar to the left: length 1
  // gives 1.05 and -0.5, length 0.5 gives 0.55 and -0.25.
  struct Case {
    game::Unit* unit;
    float back_x, line_x;
  } cases[] = {{&l.hero(), 1.05f, -0.5f}, {&l.thief(), 0.55f, -0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit->object().name);
    game::Hp& bar = *c.unit->_Hp;
    EXPECT_NEAR(bar._trn_Pivot->child(0)->transform.local_scale().x, c.back_x, 1e-5f);
    expect_vec(bar._trn_Line->transform.local_position(), {c.line_x, 0, -0.01f}, 1e-5f, "line");
  }
  EXPECT_TRUE(l.hero().fn_Hp_Delta(-50));
  EXPECT_NEAR(l.hero()._Hp->_trn_Line->transform.local_scale().x, 0.5f, 1e-5f);
  EXPECT_TRUE(l.hero()._Hp->_trn_Pivot->active_self());
}

TEST(WidgetFacing, BubblesAndBarsFaceTheCameraRingsTheRig) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  // Body and rig get different yaws, so a widget that merely inherits the hero's turn cannot pass
  // for one that faces the camera or the rig.
  l.hero_obj().transform.set_euler({0, 90, 0});
  l.rig().transform.set_euler({0, 30, 0});
  l.frames(1);
  l.hero()._Use->fn_Vol(0.5f, false);
  l.hero().fn_Hp_Delta(-10);
  l.frames(1);
  glm::quat cam = l.find("Rig/Camera")->transform.rotation();
  game::Unit& u = l.hero();
  expect_same_rotation(u._Sms->object().transform.rotation(), cam, "bubble");
  // The bar's own object keeps the identity rotation in the world although the hero is turned; its
  // pivot alone follows the camera.
  expect_same_rotation(u._Hp->object().transform.rotation(), glm::quat(1, 0, 0, 0), "bar");
  expect_same_rotation(u._Hp->_trn_Pivot->transform.rotation(), cam, "bar pivot");
  expect_same_rotation(u._Use->object().transform.rotation(), l.rig().transform.rotation(), "ring");
  expect_vec(u._Sms->object().transform.position(), l.hero_pos() + glm::vec3(0, 3, 0), 1e-4f, "bubble height");
  expect_vec(u._Use->object().transform.position(), l.hero_pos() + glm::vec3(0, 4, 0), 1e-4f, "ring height");
}

TEST(WidgetDebugKey, IHidesEveryBubbleAndHealthBar) {
  Level l("3 key I\n");
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  game::Unit& hero = l.hero();
  game::Unit& thief = l.thief();
  ASSERT_TRUE(hero._Sms->object().active_self());
  ASSERT_TRUE(hero._Hp->object().active_self());
  ASSERT_TRUE(thief._Hp->object().active_self());
  l.frames(1);
  EXPECT_FALSE(hero._Sms->object().active_self());
  EXPECT_FALSE(hero._Hp->object().active_self());
  EXPECT_FALSE(thief._Hp->object().active_self());
  EXPECT_FALSE(thief._Sms->object().active_self());
}
