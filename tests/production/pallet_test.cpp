// Pallets and the detail magnet: the hero dumps trash on the pallet, which feeds it to its
// factory by itself; at the output pile the magnet loads the newest detail onto his back.
#include <gtest/gtest.h>

#include "platform/render/Renderers.h"
#include "production/Plant.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "production/User_Detail.h"

using mining::expect_near;
using mining::Plant;

namespace {

// The hero is moved between these spots to choose which station or magnet acts on him. They must
// stay apart, or a check on one station would also see the work of another.
const glm::vec3 kAtPallet{-5, 0, -1};
const glm::vec3 kAtFactory{0, 0, -1};
// Within 1 of the first pile slots, out of the factory's sphere.
const glm::vec3 kAtPile{0, 0, 4.2f};

}  // namespace

TEST(PalletIntake, UnloadsTrashTopFirstAndLeavesTheDetailInPlace) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Unit& hero = p.hero();
  // Carried from the bottom up, the stack is a, d, b, c. The detail sits between trash so that the
  // unload has to step over it.
  eng::Ref<game::Stack> a = &p.carry<game::Stack_Trash>("Trash");
  eng::Ref<game::Stack> d = &p.carry<game::Stack_Detail>("Piece");
  eng::Ref<game::Stack> b = &p.carry<game::Stack_Trash>("Trash");
  eng::Ref<game::Stack> c = &p.carry<game::Stack_Trash>("Trash");
  p.place(kAtPallet);
  std::vector<eng::Ref<game::Stack>> gone;
  // Each frame's stack is compared with the one before to record the order of leaving. The old
  // list is walked from the bottom, so items leaving in one frame would be noted bottom first and
  // fail the order check: c and b together would give b, c.
  std::vector<eng::Ref<game::Stack>> was = hero._stack_S;
  for (int f = 0; f < 120; ++f) {
    p.frames(1);
    for (auto& s : was) {
      bool still = false;
      for (auto& e : hero._stack_S) still = still || e == s;
      if (!still) gone.push_back(s);
    }
    was = hero._stack_S;
  }
  ASSERT_EQ(gone.size(), 3u);
  EXPECT_TRUE(gone[0] == c && gone[1] == b && gone[2] == a) << "from the top down";
  ASSERT_EQ(hero._stack_S.size(), 1u);
  EXPECT_EQ(hero._stack_S[0], d);
  // The detail started in slot 1 with one item below it. Once that item has gone, the detail must
  // also move, not only change its index in the list.
  expect_near(d->object().transform.position(), hero.fn_Stack_Pos(0), 1e-3f, "the detail moved down to slot 0");
  EXPECT_EQ(p.pallet()._corr_Trash_In, 0);
  // The detail keeps the stack from being empty, so the use starts again and again while he stands
  // here. Only after he leaves, and one frame has run, must the counter be 0.
  p.place({-5, 0, -8});
  p.frames(1);
  EXPECT_EQ(hero._kol_corr_Use, 0) << "the use that the detail keeps repeating ends once he walks off";
}

TEST(PalletFeed, FeedsItsBusyFactoryMostRecentFirstEachItemPayingForOneDetail) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Pallet& pal = p.pallet();
  game::Fact& f = p.fact();
  eng::Ref<game::Stack> items[3];
  // The last one carried is on top, so items[2] is unloaded first and items[0] last.
  for (auto& it : items) it = &p.carry<game::Stack_Trash>("Trash");
  p.place(kAtPallet);
  eng::GameObject* belt = p.find("Level/Room1/Factory/Body/Frame/PalletBelt");
  float belt_at = belt->find<eng::MeshRenderer>()->material()->texture_offset.y;
  std::vector<int> fed;
  std::size_t most_work = 0;
  for (int fr = 0; fr < 360; ++fr) {
    p.frames(1);
    for (int i = 0; i < 3; ++i) {
      // A fed item becomes a child of the factory. It is destroyed later, so the Ref is tested
      // before its parent is read, and the search in fed records each item only once over its many
      // frames on the belt.
      bool lifted = items[i] && items[i]->object().parent() == &f.object();
      if (lifted && std::find(fed.begin(), fed.end(), i) == fed.end()) fed.push_back(i);
    }
    // Adding both lists counts a detail whether it is still being worked on or already lies on the
    // pile, so the sum does not depend on how far the factory has come.
    most_work = std::max(most_work, f._stack_Work_S.size() + f._pallet_S.size());
    if (fr == 80) {
      EXPECT_EQ(pal._trn_S.size(), 2u) << "the unload outpaces the feed";
    }
  }
  // The unload brings 2, 1, 0. Item 2 finds an idle feed and goes at once; 1 and 0 are stored
  // meanwhile, and the later one, 0, is taken before 1.
  EXPECT_EQ(fed, (std::vector<int>{2, 0, 1})) << "the top item arrives first and is fed at once; then the most "
                                                 "recently stored one, though the other waited longer";
  for (auto& it : items) EXPECT_FALSE(it) << "destroyed at the belt end";
  EXPECT_TRUE(f._stack_Detail_S.empty());
  EXPECT_EQ(most_work, 3u) << "each fed item paid for one detail";
  EXPECT_LT(belt->find<eng::MeshRenderer>()->material()->texture_offset.y, belt_at - 5) << "the pallet belt ran 3 s";
  EXPECT_EQ(f._corr_Trash_In, 0) << "the feed bypasses the factory's intake";
}

TEST(PalletStore, WithoutAFactoryItKeepsItsTrashInAGridAroundItself) {
  // The pallet is both shifted and turned, so a grid laid out along the world axes or around the
  // origin would put the items in the wrong cells. Without a factory nothing is fed and the grid
  // keeps growing.
  Plant p(R"({"objects": [
    {"name": "Hub", "components": [{"type": "PROTO", "_cur_Para": {"keys": [[0, 0], [0.5, 1], [1, 0]]}}]},
    {"name": "Game", "components": [{"type": "GAME"}]},
    {"name": "Templates", "active": false, "children": [{"name": "Trash", "components": [{"type": "Stack_Trash"}]}]},
    {"name": "Pallet", "position": [2, 0, 3], "rotation": [0, 90, 0], "components": [{"type": "Pallet"}]}]})");
  ASSERT_TRUE(p.ok) << p.log();
  EXPECT_NE(p.log().find("Pallet: Pallet: has no Fact"), std::string::npos) << p.log();
  p.frames(1);
  game::Pallet& pal = *p.find("Pallet")->find<game::Pallet>();
  std::vector<eng::Ref<game::Stack>> items;
  for (int i = 0; i < 7; ++i) {
    items.emplace_back(&p.spawn<game::Stack_Trash>("Trash", {0, 1, 0}));
    // No unit gives these items, so the intake has to work with a null giver. The quarter second
    // between starts keeps the order of arrival clear, and so the cell of each item.
    pal.start_routine(pal.ie_In(nullptr, items.back()));
    p.seconds(0.25f);
  }
  p.seconds(2);
  ASSERT_EQ(pal._trn_S.size(), 7u) << "nothing is fed";
  glm::quat turn = p.find("Pallet")->transform.rotation();
  struct Case {
    int n;
    glm::vec3 cell;
  } cases[] = {{0, {-0.5f, 0, -0.25f}}, {2, {0.5f, 0, -0.25f}}, {4, {0, 0, 0.25f}}, {6, {-0.5f, 0.25f, -0.25f}}};
  // A layer holds two rows of three cells. Item 4 is the middle of the second row, giving x 0 and
  // z 0.25; item 6 is the first of the next layer, 0.25 higher, so its centre is at 0.125 + 0.25 =
  // 0.375.
  for (const Case& c : cases)
    expect_near(items[c.n]->object().transform.position(), glm::vec3(2, 0.125f, 3) + turn * c.cell, 1e-3f,
                "item " + std::to_string(c.n));
}

TEST(DetailMagnet, PullsTheNewestDetailOffThePileOneFlightAtATimeWhileThereIsRoom) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Unit& hero = p.hero();
  game::Fact& f = p.fact();
  // The spot in front of the pile was chosen for a radius of 1, so a change of the fixture shows
  // here first and not as a magnet that fails to pull.
  EXPECT_EQ(p.find("Hero")->find<game::User_Detail>()->_magnit_radius, 1);
  for (int i = 0; i < 3; ++i) p.carry<game::Stack_Trash>("Trash");
  p.place(kAtFactory);
  p.seconds(5);
  ASSERT_EQ(f._pallet_S.size(), 3u);
  // A copy, because the magnet empties the factory's own list. The newest detail is last, so they
  // are expected in the order pile[2], pile[1], pile[0].
  std::vector<eng::Ref<eng::GameObject>> pile = f._pallet_S;

  eng::Ref<game::Stack> filler = &p.carry<game::Stack_Trash>("Trash");
  // With one slot and the filler in it the back is full, though the hero already stands within
  // reach of the pile.
  hero._stack_max = 1;
  p.place(kAtPile);
  p.seconds(1);
  EXPECT_EQ(f._pallet_S.size(), 3u) << "a full back takes nothing";

  // The entry is taken out before the object is destroyed, as the list would otherwise still hold
  // an entry for the missing item. Now its size is 0 and exactly one slot is free.
  std::erase(hero._stack_S, filler);
  p.w().destroy(&filler->object());
  p.seconds(1);
  ASSERT_EQ(hero._stack_S.size(), 1u) << "after delivering one, exactly one comes";
  EXPECT_EQ(&hero._stack_S[0]->object(), pile[2].get()) << "the newest detail";
  EXPECT_EQ(f._pallet_S.size(), 2u);

  // Raising the limit is all it takes for the magnet to resume: the two remaining details fill
  // slots 1 and 2, the newer first.
  hero._stack_max = 5;
  p.seconds(1);
  ASSERT_EQ(hero._stack_S.size(), 3u);
  EXPECT_EQ(&hero._stack_S[1]->object(), pile[1].get());
  EXPECT_EQ(&hero._stack_S[2]->object(), pile[0].get());
  EXPECT_TRUE(f._pallet_S.empty());
  for (auto& s : hero._stack_S) EXPECT_EQ(s->object().parent(), hero.back_anchor());
}

TEST(Handover, AStationTakingAnItemMidFlightKeepsIt) {
  for (bool to_pallet : {false, true}) {
    SCOPED_TRACE(to_pallet ? "pallet" : "factory");
    Plant p("factory.json");
    ASSERT_TRUE(p.ok) << p.log();
    p.frames(2);
    game::Unit& hero = p.hero();
    eng::Ref<game::Stack_Trash> t = &p.spawn<game::Stack_Trash>("Trash", {0.5f, 0.5f, -8});
    // The flight is started directly, and its first step already reserves the slot, so the stack
    // has one entry before any frame has run.
    t->start_routine(t->ie_Magnit(&hero));
    ASSERT_EQ(hero._stack_S.size(), 1u);
    // Ten frames leave the item in the air. The station's routine then drops it from the stack in
    // its first step, while the flight that would put it on the hero's back is still under way.
    p.frames(10);
    if (to_pallet)
      p.pallet().start_routine(p.pallet().ie_In(&hero, t));
    else
      p.fact().start_routine(p.fact().ie_Trash_In(&hero, t));
    EXPECT_TRUE(hero._stack_S.empty());
    for (int f = 0; f < 40; ++f) {
      p.frames(1);
      if (!t) break;
      // Checked in each frame, since a flight that was not stopped would attach the item to the
      // back only at its end. The factory may destroy the item meanwhile, which ends the loop
      // early.
      EXPECT_NE(t->object().parent(), hero.back_anchor()) << "frame " << f;
    }
    EXPECT_TRUE(hero._stack_S.empty());
    if (t) {
      EXPECT_EQ(t->_corr_Magnit, 0);
    }
    if (to_pallet) {
      // The pallet may already have fed the item to its factory, so it counts as kept either in
      // the pallet's own list or as a child of the factory.
      EXPECT_TRUE(t && (p.pallet()._trn_S.size() == 1 || t->object().parent() == &p.fact().object()));
    }
  }
}
