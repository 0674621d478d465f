// Mines, rocks and the trash magnet, played in a small scene: the hero stands at a mine or on a
// rock and the trash ends on his back, one item per use or hit.
#include <gtest/gtest.h>

#include "characters/Bot.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "production/Mine.h"
#include "production/Mine_X.h"
#include "production/Plant.h"
#include "production/Stack_Trash.h"
#include "production/User_Trash.h"

using mining::expect_near;
using mining::Plant;

namespace {

// The tests put the hero on these spots, where standing is enough to start work; no input is sent.
// The same points give the expected place of released trash: an item lies 1 above its source, so
// (6, 1, 0) for the mine and (-6, 1, 0) for the rock.
const glm::vec3 kMine{6, 0, 0};
const glm::vec3 kRock{-6, 0, 0};

// Reads the hero through the Bot singleton and dereferences each step unchecked, so a caller must
// first know that Bot::_ and its _Ani are set, and that the right hand bone has a child.
eng::GameObject* tool() { return game::Bot::_->_Ani->bone(eng::Bone::RightHand)->child(0); }

}  // namespace

TEST(MineUse, EachUseGivesOneItemAndSquashesTheMineWhichGoesWithItsLast) {
  Plant p("mining.json");
  ASSERT_TRUE(p.ok) << p.log();
  // With radius 0 the magnet picks up nothing. Otherwise the items would leave for the hero's
  // back, and the checks below on their position and on the empty stack could not hold.
  p.find("Hero")->find<game::User_Trash>()->_magnit_radius = 0;
  p.frames(1);
  p.place(kMine);
  // The Ref turns false once the mine is destroyed, which lets the loop stop by itself and the
  // test see that the mine is gone.
  eng::Ref<game::Mine> mine = p.find("Mine")->find<game::Mine>();
  std::vector<int> released_at;
  // Three uses need about 61 + 62 + 62 = 185 counted frames; the limit of 260 only keeps a mine
  // that never empties from looping forever.
  for (int f = 0; f < 260 && mine; ++f) {
    int before = p.count_named("Trash(Clone)");
    p.frames(1);
    if (p.count_named("Trash(Clone)") == before) continue;
    released_at.push_back(f);
    // The last item and the end of the mine fall in the same frame, so there is no scale left to
    // read then.
    if (!mine) break;
    EXPECT_NEAR(mine->object().transform.local_scale().y, 0.5f, 1e-5f) << "squashed to half height by the use";
    // This frame is stepped without advancing f, so a gap of 62 between two recorded releases
    // stands for 63 frames really played.
    p.frames(1);
    EXPECT_GT(mine->object().transform.local_scale().y, 0.5f) << "and easing back";
  }
  ASSERT_EQ(released_at.size(), 3u) << p.log();
  EXPECT_FALSE(mine) << "the third item takes the mine with it";
  EXPECT_NEAR(released_at[0], 61, 2) << "a use fills for 1 s";
  EXPECT_NEAR(released_at[1] - released_at[0], 62, 2);
  EXPECT_NEAR(released_at[2] - released_at[1], 62, 2);
  EXPECT_TRUE(p.hero()._stack_S.empty()) << "with the magnet off the items lie where the mine put them";
  for (eng::GameObject* o : p.w().all_objects())
    if (o->name == "Trash(Clone)") {
      // The items are parented to the GAME object and not to the mine, which is why they outlive
      // it and can still be found here.
      expect_near(o->transform.position(), kMine + glm::vec3(0, 1, 0), 1e-4f, "released above the mine");
      EXPECT_EQ(o->parent(), &game::GAME::_->object());
    }
  EXPECT_EQ(p.hero()._kol_corr_Use, 0);
}

TEST(MineUse, TheMagnetLoadsTheMinesItemsUntilTheBackIsFull) {
  struct Case {
    int stack_max;
    std::size_t carried;
    // The mine holds three items. Room for 5 takes all three and ends the mine, room for 2 leaves
    // one inside, and room for 0 starts no use.
    bool mine_left;
  } cases[] = {{5, 3, false}, {2, 2, true}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stack max " + std::to_string(c.stack_max));
    Plant p("mining.json");
    ASSERT_TRUE(p.ok) << p.log();
    p.hero()._stack_max = c.stack_max;
    p.frames(1);
    p.place(kMine);
    eng::Ref<game::Mine> mine = p.find("Mine")->find<game::Mine>();
    p.seconds(5);
    EXPECT_EQ(p.hero()._stack_S.size(), c.carried);
    for (auto& s : p.hero()._stack_S) {
      ASSERT_TRUE(s && dynamic_cast<game::Stack_Trash*>(s.get()));
      EXPECT_EQ(s->object().parent(), p.hero().back_anchor());
    }
    EXPECT_EQ(static_cast<bool>(mine), c.mine_left);
    if (mine) {
      // Items leave the mine only by a finished use: with two carried, 3 - 2 = 1 remains, and with
      // none carried all 3 do. A use started with a full back would lower this number.
      EXPECT_EQ(mine->_item_S.size(), 3 - c.carried) << "a full back starts no use";
    }
    EXPECT_EQ(p.hero()._kol_corr_Use, 0);
  }
}

TEST(RockHits, ThreeHitsThrowThreeTrashOntoTheHeroThroughTheStages) {
  Plant p("mining.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(1);
  p.place(kRock);
  // tool() follows both pointers without a check, so the test must stop here if either is missing.
  ASSERT_TRUE(game::Bot::_ && game::Bot::_->_Ani) << p.log();
  eng::Ref<game::Mine_X> rock = p.find("Rock")->find<game::Mine_X>();
  eng::GameObject* shape[3] = {p.find("Rock/Shape0"), p.find("Rock/Shape1"), p.find("Rock/Shape2")};
  int stage = 0;
  bool tool_seen = false;
  for (int f = 0; f < 400 && rock; ++f) {
    p.frames(1);
    // The tool is only looked at while a hit is running, and one sighting is enough, because it
    // may be hidden again between hits.
    if (rock && rock->_corr_Work > 0) tool_seen = tool_seen || tool()->active_self();
    // Everything below runs once per stage change. A destroyed rock is skipped first, since its
    // shapes are its own children and may no longer be read.
    if (!rock || rock->_n_size == stage) continue;
    ++stage;
    SCOPED_TRACE("stage " + std::to_string(stage));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shape[i]->active_self(), i == stage) << "shape " << i;
    EXPECT_EQ(p.hero()._stack_S.size(), static_cast<std::size_t>(stage)) << "each hit's trash reserves a slot at once";
    // The debris belongs to the stage just left: when _n_size becomes 1, the pieces are clones of
    // Debris0.
    std::string debris = "Debris" + std::to_string(stage - 1) + "(Clone)";
    EXPECT_EQ(p.count_named(debris), 3) << "three pieces of the finished stage's debris";
    for (eng::GameObject* o : p.w().all_objects())
      if (o->name == debris) {
        EXPECT_NE(o->find<eng::Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(o->transform.local_scale().x, 0.75f);
      }
  }
  // Three hits give only two stage changes, because the third destroys the rock instead of showing
  // another shape.
  EXPECT_EQ(stage, 2);
  EXPECT_FALSE(rock) << "the third hit destroys the rock";
  EXPECT_TRUE(tool_seen) << "the tool shows while the hero mines";
  p.seconds(1);
  EXPECT_EQ(p.hero()._stack_S.size(), 3u);
  EXPECT_EQ(p.count_named("Trash(Clone)"), 3);
  EXPECT_FALSE(tool()->active_self()) << "put away at the next probe";
  // The debris is temporary: three seconds after the rock went, no piece of any stage may be left.
  p.seconds(2);
  for (const char* d : {"Debris0(Clone)", "Debris1(Clone)", "Debris2(Clone)"}) EXPECT_EQ(p.count_named(d), 0) << d;
}

TEST(RockHits, AHitDuringAHitIsIgnoredAndAFullHeroLeavesTheTrashLying) {
  Plant p("mining.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.hero()._stack_max = 0;
  p.frames(1);
  game::Mine_X& rock = *p.find("Rock")->find<game::Mine_X>();
  rock.start_routine(rock.ie_Fx());
  // Both routines start in the same frame, so the second finds the first at work and must return
  // without counting itself. That leaves _corr_Work at 1, and later one stage and one item instead
  // of two.
  rock.start_routine(rock.ie_Fx());
  EXPECT_EQ(rock._corr_Work, 1);
  p.seconds(0.6f);
  EXPECT_EQ(rock._n_size, 1);
  EXPECT_EQ(rock._corr_Work, 0);
  EXPECT_EQ(p.count_named("Trash(Clone)"), 1);
  p.seconds(1);
  for (eng::GameObject* o : p.w().all_objects())
    if (o->name == "Trash(Clone)") {
      expect_near(o->transform.position(), kRock + glm::vec3(0, 1, 0), 1e-4f, "lying");
    }
  EXPECT_TRUE(p.hero()._stack_S.empty());
}

TEST(TrashMagnet, CatchesLyingTrashInItsRadiusWhileTheBackHasRoom) {
  struct Case {
    const char* what;
    float radius;
    int stack_max;
    float distance;
    std::size_t carried;
  } cases[] = {
      {"both in reach", 1.5f, 5, 1, 2},
      {"one free slot", 1.5f, 1, 1, 1},
      {"magnet off", 0, 5, 1, 0},
      {"out of reach", 1.5f, 5, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant p("mining.json");
    ASSERT_TRUE(p.ok) << p.log();
    p.find("Hero")->find<game::User_Trash>()->_magnit_radius = c.radius;
    p.hero()._stack_max = c.stack_max;
    p.frames(1);
    // The two items lie at the same distance along different axes, so with one free slot neither
    // is preferred. The hero is not moved in this test, and the distance counts from the origin.
    glm::vec3 at[2] = {{c.distance, 0.5f, 0}, {0, 0.5f, c.distance}};
    eng::Ref<game::Stack_Trash> items[2] = {&p.spawn<game::Stack_Trash>("Trash", at[0]),
                                            &p.spawn<game::Stack_Trash>("Trash", at[1])};
    p.seconds(1);
    EXPECT_EQ(p.hero()._stack_S.size(), c.carried);
    for (int i = 0; i < 2; ++i) {
      bool carried = false;
      // Which item wins the single slot is not fixed, so each is looked up in the stack and then
      // held to the rules for a carried or a lying one.
      for (auto& s : p.hero()._stack_S) carried = carried || s == items[i];
      if (carried) {
        EXPECT_EQ(items[i]->object().parent(), p.hero().back_anchor());
      } else {
        expect_near(items[i]->object().transform.position(), at[i], 1e-4f, "left where it lies");
        EXPECT_EQ(items[i]->_corr_Magnit, 0);
      }
    }
  }
}
