// The character core: its body, health, carried stack, use capsule, turning, hit flash and
// loot, driven inside the small level as the stations and the combat code drive it.
#include <gtest/gtest.h>

#include "characters/Hp.h"
#include "characters/Level.h"
#include "characters/Sms.h"
#include "characters/Use.h"
#include "economy/Ataka.h"
#include "flow/GAME.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"

using chars::Level;
using game::Unit;

namespace {

void expect_vec(glm::vec3 got, glm::vec3 want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

// Reads the text a character's bubble shows, after checking that all its text meshes agree. The
// empty case is an EXPECT with a fallback return because ASSERT cannot be used in a function that
// returns a value.
std::string bubble(Unit& u) {
  std::vector<eng::TextMesh*> texts;
  u._Sms->object().find_all_in_children(texts, true);
  EXPECT_FALSE(texts.empty());
  for (auto* t : texts) EXPECT_EQ(t->text, texts[0]->text) << "every text of a bubble shows the same";
  return texts.empty() ? "" : texts[0]->text;
}

// Looks for a collider owned by exactly this object in the capsule's contact list; a collider on
// one of its children does not count. Empty references in the list are skipped.
bool touches(Unit& u, eng::GameObject* o) {
  for (auto& c : u._col_Use_L)
    if (c && &c->object() == o) return true;
  return false;
}

}  // namespace

TEST(UnitBody, CreationBuildsCapsuleBodyAgentAndTeamLayer) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  Unit& u = l.hero();
  EXPECT_FLOAT_EQ(u._col_Caps->radius(), 0.25f);
  EXPECT_FLOAT_EQ(u._col_Caps->height(), 1.6f);
  // The centre lies at half the height of 1.6, so the capsule's bottom is at the character's
  // origin, on the ground.
  expect_vec(u._col_Caps->center(), {0, 0.8f, 0}, 1e-6f, "capsule centre");
  EXPECT_FLOAT_EQ(u._Rigid->mass(), 10);
  EXPECT_FLOAT_EQ(u._Rigid->drag(), 5);
  EXPECT_TRUE(u._Rigid->freeze_rotation_x() && u._Rigid->freeze_rotation_y() && u._Rigid->freeze_rotation_z());
  EXPECT_TRUE(u._Rigid->continuous());
  EXPECT_FALSE(u._Agent->auto_braking);
  EXPECT_FALSE(u._Agent->update_rotation);
  EXPECT_FLOAT_EQ(u._Agent->stopping_distance(), 0.28f);
  EXPECT_FLOAT_EQ(u._Agent->radius(), 0.25f);
  EXPECT_FLOAT_EQ(u._Agent->acceleration(), 100);
  EXPECT_FLOAT_EQ(u._Agent->angular_speed(), 360);
  expect_vec(u._v_Correct_Body, {0, 0, 0}, 1e-4f, "body correction: our rig's chest is aligned with the body");
  // Hero and thief sit on different layers, which is how the test tells the teams apart.
  EXPECT_EQ(l.hero_obj().layer(), 10);
  EXPECT_EQ(l.find("Thief")->layer(), 11);

  // One call has to move both the agent and the animation: at speed 7 the forward and backward
  // playback rates are each 7 / 5 = 1.4.
  u.fn_Speed_Set(7);
  EXPECT_FLOAT_EQ(u._Agent->speed(), 7);
  EXPECT_FLOAT_EQ(u._Animat->get_float("Speed_Fr"), 1.4f);
  EXPECT_FLOAT_EQ(u._Animat->get_float("Speed_Bk"), 1.4f);
}

TEST(UnitBody, FirstFrameHangsBarRingAndBubbleOverTheCharacter) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  for (Unit* u : {&l.hero(), &l.thief()}) {
    SCOPED_TRACE(u->object().name);
    ASSERT_TRUE(u->_Hp && u->_Use && u->_Sms);
    EXPECT_EQ(u->_Hp->object().parent(), &u->object());
    EXPECT_EQ(u->_Use->object().parent(), &u->object());
    EXPECT_EQ(u->_Sms->object().parent(), &u->object());
    EXPECT_FALSE(u->_Hp->_trn_Pivot->active_self()) << "full health hides the bar";
  }
  EXPECT_TRUE(l.hero()._Sms->object().active_self());
  // The hero carries nothing yet, so his bubble is present and active but has no text.
  EXPECT_EQ(bubble(l.hero()), "");
  EXPECT_FALSE(l.thief()._Sms->object().active_self()) << "a character that carries nothing has no bubble";
  EXPECT_EQ(l.hero()._Animat.get(), l.find("Hero/Bot")->find<eng::Animator>());
}

// The cases run on one unit without advancing a frame, so the health, the bar and the return value
// must all be up to date when the call returns.
TEST(UnitHp, DeltaClampsHidesTheFullBarAndReportsDeath) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  struct Case {
    float hp, delta;
    bool alive;
    float after;
    bool bar_shown;
  } cases[] = {
      {100, 0, true, 100, false},   // nothing changes: a full bar stays hidden
      {60, 0, true, 60, true},      // hurt: the bar shows
      {90, 25, true, 100, false},   // healing past the maximum clamps
      {30, -30, false, 0, false},   // exactly 0 is death
      {30, -45, false, -15, false}  // and below
  };
  Unit& u = l.hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " " + std::to_string(c.delta));
    // Set directly, so each case starts from its own health whatever the previous one left behind.
    u._all_hp = c.hp;
    EXPECT_EQ(u.fn_Hp_Delta(c.delta), c.alive);
    EXPECT_FLOAT_EQ(u._all_hp, c.after);
    EXPECT_EQ(u._Hp->_trn_Pivot->active_self(), c.bar_shown);
    // The line's scale follows the unclamped sum: 90 + 25 gives 1.15 although the health stops at
    // 100, and 30 - 45 gives -0.15. The pivot is hidden in both cases.
    EXPECT_NEAR(u._Hp->_trn_Line->transform.local_scale().x, (c.hp + c.delta) * 0.01f, 1e-5f);
  }
}

// Slots are 0.5 apart, starting 0.7 above the anchor and 0.3 behind it, so slot 3 is at 0.7 + 3 *
// 0.5 = 2.2.
TEST(UnitStack, SlotsRiseBehindTheBackAnchor) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  Unit& u = l.hero();
  eng::GameObject* anchor = l.find("Hero/Bot");
  ASSERT_EQ(u.back_anchor(), anchor);
  glm::vec3 a = anchor->transform.position();
  expect_vec(u.fn_Stack_Pos(0), a + glm::vec3(0, 0.7f, -0.3f), 1e-4f, "slot 0");
  expect_vec(u.fn_Stack_Pos(3), a + glm::vec3(0, 2.2f, -0.3f), 1e-4f, "slot 3");
  // Turned to face +x the column stays behind the back, on -x.
  l.hero_obj().transform.set_euler({0, 90, 0});
  // Read again because the anchor is a child of the hero and may have moved with the turn.
  a = anchor->transform.position();
  expect_vec(u.fn_Stack_Pos(1), a + glm::vec3(-0.3f, 1.2f, 0), 1e-4f, "slot 1 facing +x");
}

// Follows one stack through its life: filled to five, one item lost from the middle, then
// everything dropped. Each stage starts from the state the one before it left.
TEST(UnitStack, FifthItemFillsTheBubbleAndADropThrowsEverythingOff) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  Unit& u = l.hero();
  eng::GameObject* anchor = u.back_anchor();
  std::vector<game::Stack*> crates;
  for (int i = 0; i < 5; ++i) crates.push_back(&l.crate(i));
  for (int i = 0; i < 5; ++i) {
    game::Stack& s = *crates[i];
    // Pushes the crate's look off centre, so that the zero checked below shows fn_Stack_Plus put
    // it back.
    s.object().child(0)->transform.set_local_position({0.1f, 0.2f, 0});
    // The crate joins the list before fn_Stack_Plus attaches it, so its index is already i when
    // its slot is compared.
    u._stack_S.emplace_back(&s);
    u.fn_Stack_Plus(&s);
    SCOPED_TRACE(i);
    EXPECT_EQ(bubble(u), i < 4 ? "" : "FULL");
    EXPECT_EQ(s.object().parent(), anchor);
    EXPECT_TRUE(s._Rig->is_kinematic());
    for (auto& c : s._col_L) EXPECT_FALSE(c->enabled());
    expect_vec(s.object().child(0)->transform.local_position(), {0, 0, 0}, 1e-6f, "look");
    expect_vec(s.object().transform.position(), u.fn_Stack_Pos(i), 1e-4f, "slot");
  }

  // The frame lets the destruction take effect before the sort. Crate3 then moves from slot 3 to
  // slot 2, from 2.2 down to 1.7 above the anchor.
  l.h.w().destroy(&crates[2]->object());
  l.frames(1);
  u.fn_Stack_Sort();
  ASSERT_EQ(u._stack_S.size(), 4u) << "a destroyed item leaves the list";
  expect_vec(u._stack_S[2]->object().transform.position(), u.fn_Stack_Pos(2), 1e-4f, "the item above moved down");
  EXPECT_EQ(u._stack_S[2]->object().name, "Crate3");

  // The pointers are copied first because fn_Stack_Go empties the list, and the dropped crates
  // still have to be inspected.
  std::vector<game::Stack*> carried;
  for (auto& s : u._stack_S) carried.push_back(s.get());
  u.fn_Stack_Go();
  EXPECT_TRUE(u._stack_S.empty()) << "a stack without a jewel at the bottom drops";
  EXPECT_EQ(bubble(u), "");
  for (game::Stack* s : carried) {
    EXPECT_EQ(s->object().parent(), nullptr);
    EXPECT_FALSE(s->_Rig->is_kinematic());
    for (auto& c : s->_col_L) EXPECT_TRUE(c->enabled());
  }
  // Dropping with nothing carried must be harmless and leave the bubble empty.
  u.fn_Stack_Droop();
  EXPECT_EQ(bubble(u), "");
}

// Checks both directions, since a list that only grew would still hold the crate after the hero
// has left.
TEST(UnitUseCapsule, ListsWhatTouchesTheCapsuleAndReplacesItEachFrame) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(2);
  eng::GameObject* crate = &l.crate(0).object();
  Unit& u = l.hero();
  EXPECT_FALSE(touches(u, crate));
  // Warping skips the walk; the frames after it let the contact list catch up with the new
  // position.
  u._Agent->warp({10.6f, 0, 10});
  l.frames(3);
  EXPECT_TRUE(touches(u, crate)) << "the crate's trigger sphere is within 0.51 of the capsule";
  u._Agent->warp({0, 0, 0});
  l.frames(3);
  EXPECT_FALSE(touches(u, crate));
}

// Each pass builds a fresh level, so the unarmed run's rotation cannot carry over into the armed
// one.
TEST(UnitTurning, WalkingFacesTheVelocityUnlessArmed) {
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed);
    Level l;
    ASSERT_TRUE(l.h.ok) << l.log();
    l.frames(1);
    // Having an Ataka is all that arms the hero here; he then keeps facing +z while walking along
    // +x.
    if (armed) l.hero()._Ataka = l.find("Hero")->add<game::Ataka>();
    // Written straight into the joystick's output; the level has no scripted input that would
    // replace it.
    l.joy()._v_Joy_3d = {1, 0, 0};
    l.frames(30);
    EXPECT_GT(l.hero_pos().x, 1.0f) << "the hero walks either way";
    glm::vec3 f = l.hero_obj().transform.forward();
    expect_vec(f, armed ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), 0.02f, "facing");
    // Twenty frames let the hero come to rest before the rotation is sampled, and ten more show
    // that it no longer changes.
    l.joy()._v_Joy_3d = {0, 0, 0};
    l.frames(20);
    glm::vec3 still = l.hero_obj().transform.forward();
    l.frames(10);
    expect_vec(l.hero_obj().transform.forward(), still, 1e-4f, "standing keeps the rotation");
  }
}

TEST(UnitFlash, TwoHitsWithinTheFlashRunOneAndGiveTheMaterialsBack) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  Unit& u = l.hero();
  auto* body = l.find("Hero/Bot/Hips/HipsMesh")->find<eng::MeshRenderer>();
  // Kept from before the first hit, so the final comparison is with the character's own material
  // and not a copy made during the flash.
  eng::MaterialPtr own = body->materials[0];
  u.start_routine(u.ie_Color());
  // No frame has run since the start, so the routine must set its flag and swap the material
  // before its first wait.
  EXPECT_EQ(u._corr_Color, 1);
  EXPECT_NE(body->materials[0], own) << "the flash shows another material";
  // Three frames on, the first flash is still showing. A second run that remembered the current
  // materials would later restore the flash material.
  l.frames(3);
  u.start_routine(u.ie_Color());
  l.frames(12);
  EXPECT_EQ(u._corr_Color, 0);
  EXPECT_EQ(body->materials[0], own) << "a second hit during the flash must not keep the flash material";
}

// The loot is looked for without running a frame, so it must be spawned inside fn_Destroy, and the
// hero can still be found to compare positions.
TEST(UnitLoot, DestroyDropsTheLootAboveTheCharacterUnderGame) {
  Level l;
  ASSERT_TRUE(l.h.ok) << l.log();
  l.frames(1);
  l.hero().fn_Destroy();
  eng::GameObject& game_obj = game::GAME::_->object();
  int loot = 0;
  for (eng::GameObject* c : game_obj.children())
    if (c->name == "Loot(Clone)") {
      // Counted by name among the direct children of the GAME object; loot left under the
      // character would be missed and fail the total of 2.
      ++loot;
      expect_vec(c->transform.position(), l.hero_pos() + glm::vec3(0, 2, 0), 1e-4f, "loot");
    }
  EXPECT_EQ(loot, 2);
}
