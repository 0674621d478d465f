// Carried items played through the real program: magnet flights onto a character's back,
// refusals, hand-overs during a flight, drops, the jewel scatter and the kinds' set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "production/ItemsScene.h"
#include "production/Stack_Barr.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "production/Stack_Stvor.h"
#include "production/Stack_Trash.h"

using namespace game;

namespace {

// A missing collider counts as off, while an item with an empty collider list counts as on,
// because all_of holds for an empty range.
bool colliders_on(const Stack& s) {
  return std::all_of(s._col_L.begin(), s._col_L.end(),
                     [](const eng::Ref<eng::Collider>& c) { return c && c->enabled(); });
}

// Starts the flight on the item itself, so the routine belongs to the item and not to the
// character. Works for trash and details; for another kind the reference cast throws
// std::bad_cast.
eng::RoutineRef fly(Stack& s, Unit& u) {
  if (auto* t = dynamic_cast<Stack_Trash*>(&s)) return t->start_routine(t->ie_Magnit(&u));
  auto& d = dynamic_cast<Stack_Detail&>(s);
  return d.start_routine(d.ie_Magnit(&u));
}

}  // namespace

// Checks the body, trigger and outline that each kind has after its first frame, then the two
// calls that act on a whole item: switching its colliders and breaking it up.
TEST(ItemsSetUp, EachKindStartsAsItsDesignSays) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(1);
  struct Case {
    const char* name;
    bool kinematic;
    int outline;  // -1: no outline
  };
  for (Case c : {Case{"Trash0", true, -1}, Case{"Detail", true, -1}, Case{"Jewl", true, 2}, Case{"Furnit", false, 1},
                 Case{"Stvor", false, 1}, Case{"Barr", false, -1}}) {
    SCOPED_TRACE(c.name);
    Stack& it = s.item(c.name);
    ASSERT_TRUE(it._Rig);
    EXPECT_EQ(it._Rig->is_kinematic(), c.kinematic);
    auto* sphere = it.object().find<eng::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->is_trigger());
    EXPECT_FLOAT_EQ(sphere->radius(), 0.3f);
    // The trigger sphere has to be in _col_L as well, because fn_On_Collider_S switches the
    // colliders listed there. Left out, it would stay enabled on a carried item.
    EXPECT_TRUE(std::any_of(it._col_L.begin(), it._col_L.end(), [&](auto& r) { return r.get() == sphere; }));
    if (c.outline >= 0) {
      ASSERT_TRUE(it._Outline);
      EXPECT_EQ(it._Outline->color_index, c.outline);
    }
  }
  EXPECT_FLOAT_EQ(s.item("Jewl")._Rig->drag(), 1);
  EXPECT_EQ(s.item("Trash0")._col_L.size(), 2u) << "its box and the trigger sphere";
  for (const char* p : {"Items/Stvor", "Items/Stvor/Leaf", "Items/Stvor/Leaf/Tip"})
    EXPECT_EQ(s.find(p)->layer(), 2) << p;

  s.item("Trash0").fn_On_Collider_S(false);
  EXPECT_TRUE(std::none_of(s.item("Trash0")._col_L.begin(), s.item("Trash0")._col_L.end(),
                           [](auto& c) { return c->enabled(); }));

  Stack& barr = s.item("Barr");
  barr.fn_Destroy();
  std::size_t pieces = 0;
  // The pieces are looked for among the children of the GAME object, not under the item, so they
  // do not depend on the item's own lifetime.
  for (eng::GameObject* c : GAME::_->object().children())
    if (c->name == "Piece(Clone)") {
      ++pieces;
      EXPECT_EQ(c->transform.position(), barr.object().transform.position());
    }
  EXPECT_EQ(pieces, 2u);
  EXPECT_FALSE(barr.object().destroyed()) << "breaking up leaves the item itself";
}

// Compares the position halfway through the flight with the formula worked out here, then lets the
// item land. The two kinds differ in speed and in the height of the arc.
TEST(MagnetFlight, ReservesTheSlotThenArcsOntoIt) {
  struct Case {
    const char* name;
    // The rate is the share of the flight covered per second: 2 means 0.5 s for trash, 5 means 0.2
    // s for a detail. The arc scales the hub's curve and is in world units.
    float rate, arc;
  };
  for (Case c : {Case{"Trash0", 2, 1}, Case{"Detail", 5, 1.5f}}) {
    SCOPED_TRACE(c.name);
    prod::Scene s;
    ASSERT_TRUE(s.ok) << s.log();
    s.frames(2);
    Unit& hero = s.hero();
    Stack& it = s.item(c.name);
    glm::vec3 p0 = it.object().transform.position();

    fly(it, hero);
    ASSERT_EQ(hero._stack_S.size(), 1u) << "the slot is taken before the flight";
    EXPECT_EQ(hero._stack_S[0].get(), &it);
    EXPECT_TRUE(it._Rig->is_kinematic());
    EXPECT_TRUE(std::none_of(it._col_L.begin(), it._col_L.end(), [](auto& r) { return r->enabled(); }));

    // The routine stepped once at its start and once per frame since.
    int steps = static_cast<int>(std::lround(0.5f / (c.rate * s.dt())));
    // One step fewer than needed, since starting the routine already took the first. At 60 frames
    // per second the trash needs 0.5 / (2 / 60) = 15 steps to reach t = 0.5, so 14 frames are run.
    s.frames(steps - 1);
    float t = steps * c.rate * s.dt();
    // In flight the item aims at stack position 2 although it is the sole entry. The landing then
    // sets it at position 0, which is checked further down.
    glm::vec3 target = hero.fn_Stack_Pos(2);
    float curve = PROTO::_->_cur_Para.evaluate(t);
    // The arc is added to the target before blending, so its effect is scaled by t too. At t = 0.5
    // half of arc * curve is added to the height of the straight line.
    glm::vec3 want = p0 + (target + glm::vec3(0, c.arc * curve, 0) - p0) * std::clamp(t, 0.0f, 1.0f);
    glm::vec3 at = it.object().transform.position();
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.y, want.y, 1e-3f);
    EXPECT_NEAR(at.z, want.z, 1e-3f);
    // Guards against a flat curve, for which the formula above would still match. With t = 0.5 the
    // rise over the straight line is 0.5 * arc * curve, so the curve has to exceed 0.8 there.
    EXPECT_GT(at.y, p0.y + (target.y - p0.y) * t + 0.4f * c.arc) << "the flight arcs above the straight line";
    EXPECT_NE(it.object().parent(), hero.back_anchor()) << "still flying";

    s.frames(steps + 2);
    EXPECT_EQ(it.object().parent(), hero.back_anchor());
    EXPECT_EQ(hero._stack_S.size(), 1u) << "landing does not append again";
    glm::vec3 slot = hero.fn_Stack_Pos(0);
    EXPECT_NEAR(glm::distance(it.object().transform.position(), slot), 0, 1e-3f);
    if (auto* tr = dynamic_cast<Stack_Trash*>(&it)) {
      EXPECT_EQ(tr->_corr_Magnit, 0);
    }
  }
}

// Capacity is checked when the flight starts, against a list that already includes items still in
// the air. A refusal must leave no trace on the item, or nobody could catch it later.
TEST(MagnetFlight, AFullStackRefusesAndTheItemStaysWhereItLies) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  Unit& porter = s.unit("Porter");
  porter._stack_max = 1;
  Stack& first = s.item("Trash0");
  Stack& second = s.item<Stack_Trash>("Trash1");
  glm::vec3 lies = second.object().transform.position();
  fly(first, porter);
  fly(second, porter);
  fly(s.item("Detail"), porter);
  EXPECT_EQ(porter._stack_S.size(), 1u) << "the flying item already counts";
  // Longer than a trash flight of 30 frames or a detail flight of 12, so a refused item that had
  // taken off after all would have moved by now.
  s.frames(40);
  EXPECT_EQ(second.object().transform.position(), lies);
  EXPECT_TRUE(colliders_on(second));
  EXPECT_EQ(s.item<Stack_Trash>("Trash1")._corr_Magnit, 0);

  struct Cap {
    int max;
  };
  // Zero and negative capacities both mean no room. The negative one matters because comparing it
  // as unsigned with the list size would turn it into a huge limit and let the item in.
  for (Cap c : {Cap{0}, Cap{-2}}) {
    SCOPED_TRACE(c.max);
    Unit& thief = s.unit("Thief");
    thief._stack_max = c.max;
    fly(second, thief);
    fly(s.item("Detail"), thief);
    EXPECT_TRUE(thief._stack_S.empty()) << "nothing fits on a back that holds nothing";
  }

  fly(second, s.hero());
  EXPECT_EQ(s.hero()._stack_S.size(), 1u) << "a refused item is caught later by someone with room";
}

TEST(MagnetFlight, TwoMagnetsOnOneTrashItemRunOneFlight) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  auto& trash = s.item<Stack_Trash>("Trash0");
  fly(trash, s.hero());
  fly(trash, s.unit("Porter"));
  // The third call comes from the character that already owns the flight. It must be refused too,
  // or the same item would occupy two slots of his stack.
  fly(trash, s.hero());
  EXPECT_EQ(trash._corr_Magnit, 1);
  EXPECT_EQ(s.hero()._stack_S.size(), 1u);
  EXPECT_TRUE(s.unit("Porter")._stack_S.empty());
  s.frames(40);
  EXPECT_EQ(trash._corr_Magnit, 0);
  EXPECT_EQ(trash.object().parent(), s.hero().back_anchor());
}

// Membership in the character's list decides whether a flight goes on. Both ways of leaving the
// list are tried: a station removing one entry, and a drop that clears the whole stack.
TEST(MagnetFlight, AnItemTakenOffTheStackMidFlightStaysWithWhoeverTookIt) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  Unit& hero = s.hero();
  auto& taken = s.item<Stack_Trash>("Trash0");
  auto& dropped = s.item<Stack_Trash>("Trash1");
  fly(taken, hero);
  fly(dropped, hero);
  // Trash needs about 30 frames to land, so both items are still in the air after 5.
  s.frames(5);

  // A station takes the first from the stack and puts it somewhere of its own.
  eng::GameObject* station = s.find("Level/Area");
  std::erase_if(hero._stack_S, [&](auto& r) { return r.get() == &taken; });
  taken.object().set_parent(station, true);
  glm::vec3 put = {0, 3, 5};
  taken.object().transform.set_position(put);
  s.frames(1);
  EXPECT_EQ(taken._corr_Magnit, 0) << "the flight ends at once";

  hero.fn_Stack_Droop();
  s.frames(40);
  EXPECT_EQ(taken.object().parent(), station);
  // Exact equality is intended: a single further step of the flight towards the hero would change
  // the position.
  EXPECT_EQ(taken.object().transform.position(), put) << "the flight no longer moves it";
  EXPECT_EQ(dropped.object().parent(), nullptr) << "a dropped item is not snapped back onto the back";
  EXPECT_TRUE(hero._stack_S.empty());
  EXPECT_EQ(dropped._corr_Magnit, 0);
}

TEST(MagnetFlight, ACharacterGoneMidFlightTakesTheItemWithIt) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  eng::Ref<eng::GameObject> trash = s.find("Items/Trash0");
  eng::Ref<eng::GameObject> detail = s.find("Items/Detail");
  Unit& porter = s.unit("Porter");
  fly(*trash->find<Stack>(), porter);
  fly(*detail->find<Stack>(), porter);
  // Both flights are still running here, as the detail needs about 12 frames and the trash about
  // 30. The references to the two objects are expected to become empty once the porter is
  // destroyed.
  s.frames(3);
  s.w().destroy(&porter.object());
  s.frames(3);
  EXPECT_FALSE(trash);
  EXPECT_FALSE(detail);
  EXPECT_TRUE(s.find("Items/Trash1")) << "items lying elsewhere are untouched";
}

// Velocities are random, so each component is checked against its range instead of a fixed value.
TEST(Drop, ThrowsEachCarriedItemAlongTheHerosFacing) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  Unit& porter = s.unit("Porter");
  Stack& a = s.item("Trash0");
  Stack& b = s.item("Detail");
  fly(a, porter);
  fly(b, porter);
  s.frames(40);
  ASSERT_EQ(porter._stack_S.size(), 2u);
  glm::vec3 before[2] = {a.object().transform.position(), b.object().transform.position()};
  // The direction comes from the hero although the porter drops the items.
  glm::vec3 ahead = s.hero().object().transform.forward();

  porter.fn_Stack_Droop();
  EXPECT_TRUE(porter._stack_S.empty());
  int i = 0;
  for (Stack* it : {&a, &b}) {
    SCOPED_TRACE(it->object().name);
    EXPECT_EQ(it->object().parent(), nullptr);
    EXPECT_FALSE(it->_Rig->is_kinematic());
    EXPECT_TRUE(colliders_on(*it));
    EXPECT_NEAR(it->object().transform.position().y, before[i++].y + 1, 1e-4f);
    // Removes the fixed push of 2 units per second along the hero's facing, which leaves the
    // random part. No frame has run since the drop, so gravity has not changed the velocity yet.
    glm::vec3 v = it->_Rig->velocity() - 2.0f * ahead;
    EXPECT_GE(v.x, -0.5f - 1e-4f);
    EXPECT_LE(v.x, 0.4f + 1e-4f);
    EXPECT_GE(v.y, -1e-4f);
    EXPECT_LE(v.y, 1.9f + 1e-4f);
    EXPECT_GE(v.z, -0.5f - 1e-4f);
    EXPECT_LE(v.z, 0.4f + 1e-4f);
    glm::vec3 w = it->_Rig->angular_velocity();
    // The spin is drawn as up to 10 radians per second but read back in degrees, so the bound is
    // about 573 and not 10.
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(w[k]), glm::degrees(10.0f) + 1e-2f) << "drawn in radians per second";
  }
  s.frames(200);
  EXPECT_LT(a.object().transform.position().y, 0.6f) << "it falls back to the ground";
}

TEST(Drop, AJewelScattersOnceAndSpinsFree) {
  prod::Scene s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(2);
  auto& jewl = s.item<Stack_Jewl>("Jewl");
  glm::quat before = jewl.object().transform.rotation();
  EXPECT_EQ(jewl.fn_(), &jewl);
  EXPECT_EQ(jewl.object().child(0)->transform.local_position(), glm::vec3(0));
  EXPECT_FALSE(jewl._Rig->is_kinematic());
  // The largest possible speed, reached when each component is at its limit: 0.15 * sqrt(81 + 841
  // + 100), about 4.8. The length is compared because the direction is random.
  float top = 0.15f * std::sqrt(9.0f * 9 + 29.0f * 29 + 10.0f * 10);
  EXPECT_LE(glm::length(jewl._Rig->velocity()), top + 1e-3f);
  EXPECT_NE(jewl.object().transform.rotation(), before);
  glm::vec3 w = jewl._Rig->angular_velocity();
  for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(w[k]), glm::degrees(5.0f) + 1e-2f);
}
