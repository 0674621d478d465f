// The factory as the hero meets it: he brings trash into its sphere, each item pays for one
// queued detail, which rides the conveyor and lands on the output pile; the counter follows.
#include <gtest/gtest.h>

#include "characters/Use.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderers.h"
#include "production/Fact_Pallet.h"
#include "production/Plant.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"

using mining::expect_near;
using mining::Plant;

namespace {

// Inside the factory's sphere (radius 1.8), clear of the pallet and the pile.
const glm::vec3 kAtFactory{0, 0, -1};

// Follows the lookups without null checks, so it works only in a scene that has a TextMesh at this
// exact path, as factory.json does.
std::string counter(Plant& p) { return p.find("Level/Room1/Factory/Counter")->find<eng::TextMesh>()->text; }

// Matches by identity, not by kind or name. An entry whose item is gone yields a null pointer,
// which never equals the address of s, so empty entries need no special case.
bool carried(game::Unit& u, const game::Stack& s) {
  for (auto& e : u._stack_S)
    if (e.get() == &s) return true;
  return false;
}

}  // namespace

// Follows one payment from end to end: the fill, the trash flight, the conveyor ride and the pile.
// The frame counts build on each other, so changing one wait shifts the expected values after it.
TEST(FactIntake, OneTrashPaysForOneDetailThatRidesTheConveyorOntoThePile) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Fact& f = p.fact();
  ASSERT_EQ(f._stack_Detail_S.size(), 3u) << "the model queues its three pieces" << p.log();
  EXPECT_EQ(counter(p), "0/3");
  // The reference is kept because payment moves this entry from _stack_Detail_S to _stack_Work_S.
  // It lets the later checks prove that the same piece travels through both lists and onto the
  // pile.
  eng::Ref<game::Stack> first = f._stack_Detail_S.front();
  EXPECT_EQ(first->object().name, "Piece2") << "the group's last child is produced first";

  eng::Ref<game::Stack_Trash> trash = &p.carry<game::Stack_Trash>("Trash");
  p.place(kAtFactory);
  // Counts the frames run until the queue shrinks, with a cap so that a use that never starts
  // fails instead of hanging. A 0.25 s fill is 15 frames at 60 per second, and one more starts the
  // use, which gives the 16 expected below.
  int frames = 0;
  while (f._stack_Detail_S.size() == 3 && frames++ < 60) p.frames(1);
  ASSERT_EQ(f._stack_Detail_S.size(), 2u);
  EXPECT_NEAR(frames, 16, 2) << "a 0.25 s fill";
  ASSERT_EQ(f._stack_Work_S.size(), 1u);
  EXPECT_EQ(f._stack_Work_S.front(), first);
  EXPECT_TRUE(p.hero()._stack_S.empty()) << "off the character's list as the intake begins";
  EXPECT_EQ(trash->object().parent(), &game::GAME::_->object());

  eng::GameObject* body = p.find("Level/Room1/Factory/Body");
  p.frames(6);
  EXPECT_GT(body->transform.local_scale().y, 1.1f) << "the body bounces during the intake";
  // Together with the 6 frames before, 14 frames have passed since the intake began, just over the
  // 12 that a 0.2 s flight takes. The reference then reads as empty because its object is
  // destroyed.
  p.frames(8);
  EXPECT_FALSE(trash) << "the trash is used up after its 0.2 s flight";

  eng::GameObject& d = first->object();
  EXPECT_TRUE(d.active_self());
  ASSERT_GE(d.child_count(), 2u);
  EXPECT_EQ(d.child(0)->name, "Detail_Ava(Clone)");
  EXPECT_FALSE(p.find("Level/Room1/Factory/Piece2/Look")->active_self()) << "the carried look replaces the piece's own";
  eng::Material& belt =
      *p.find("Level/Room1/Factory/Body/Frame/BeltHolder/Belt")->find<eng::MeshRenderer>()->material();
  // The offset is sampled before the wait because the belt is already moving. Only the difference
  // counts: 0.5 s at 2 per second lowers it by 1.
  float belt_at = belt.texture_offset.y;
  p.seconds(0.5f);
  EXPECT_TRUE(f._Use->object().active_self()) << "the factory ring shows while the detail is on the conveyor";
  EXPECT_TRUE(body->find<eng::Animator>()->enabled());
  // The 44 frames are the 6, 8 and 30 run since the intake began. Starting at z 2 and moving 1.75
  // per second, the detail should be near 2 + 1.75 * 44 / 60 = 3.28.
  EXPECT_NEAR(d.transform.local_position().z, 2 + 1.75f * 44 / 60, 0.06f)
      << "the paid detail went on the conveyor as the intake began, 44 frames ago";
  EXPECT_NEAR(belt.texture_offset.y, belt_at - 1, 0.05f) << "the belt scrolls 2 per second";

  p.seconds(1.1f);
  ASSERT_EQ(f._pallet_S.size(), 1u);
  EXPECT_EQ(f._pallet_S.front().get(), &d);
  EXPECT_TRUE(f._stack_Work_S.empty());
  EXPECT_EQ(f._kol_ready_box, 1);
  // Slot 0 has a zero offset in fn_Position, so this local position is also the origin from which
  // the rest of the pile is laid out.
  expect_near(d.transform.local_position(), {-0.65f, 0.25f, 4.7f}, 1e-3f, "first pile slot");
  EXPECT_FALSE(f._Use->object().active_self()) << "hidden between details";
  EXPECT_FALSE(body->find<eng::Animator>()->enabled());
  p.frames(1);
  EXPECT_EQ(counter(p), "1/3");
  EXPECT_EQ(p.hero()._kol_corr_Use, 0);
}

// Brings more trash than there are queued details, to show that payment stops with the queue and
// that items leave the back from the top.
TEST(FactIntake, FiveTrashForThreeQueuedDetailsGoInFromTheTopAndTwoStay) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  std::vector<eng::Ref<game::Stack>> items;
  for (int i = 0; i < 5; ++i) items.emplace_back(&p.carry<game::Stack_Trash>("Trash"));
  p.place(kAtFactory);
  std::vector<std::size_t> left;
  for (int f = 0; f < 180; ++f) {
    p.frames(1);
    // Records a size only when it differs from the last one, so the 180 frames shrink to the
    // sequence of steps. Two items leaving within one frame would show up as a missing number.
    if (left.empty() || left.back() != p.hero()._stack_S.size()) left.push_back(p.hero()._stack_S.size());
    // Compares the remaining stack with the start of the original list. Taking an item from
    // anywhere but the top would shift the entries above it and break the match at that index.
    for (std::size_t i = 0; i < p.hero()._stack_S.size(); ++i)
      ASSERT_EQ(p.hero()._stack_S[i], items[i]) << "the items left keep their order from the bottom";
  }
  EXPECT_EQ(left, (std::vector<std::size_t>{5, 4, 3, 2}));
  EXPECT_TRUE(p.fact()._stack_Detail_S.empty());
  EXPECT_EQ(p.hero()._kol_corr_Use, 0) << "with the queue empty every use cancels at once";
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(items[i]) << "item " << i << " used up";
  p.seconds(4);
  EXPECT_EQ(p.fact()._kol_ready_box, 3);
  EXPECT_EQ(counter(p), "3/3");
  EXPECT_EQ(p.hero()._stack_S.size(), 2u);
}

// Starts three intakes in the same frame. The first holds _corr_Trash_In, and what happens to the
// two refused items depends on whether a character was passed with them.
TEST(FactIntake, AnIntakeWhileAnotherRunsLeavesACharactersItemAndConsumesADronesItem) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Fact& f = p.fact();
  eng::Ref<game::Unit> hero = &p.hero();
  eng::Ref<game::Stack> a = &p.carry<game::Stack_Trash>("Trash");
  eng::Ref<game::Stack> b = &p.carry<game::Stack_Trash>("Trash");
  eng::Ref<game::Stack> dropped = &p.spawn<game::Stack_Trash>("Trash", {3, 1, 3});
  f.start_routine(f.ie_Trash_In(hero, a));
  f.start_routine(f.ie_Trash_In(hero, b));
  f.start_routine(f.ie_Trash_In(nullptr, dropped));
  // These checks run before any frame, so they rely on start_routine executing the intake up to
  // its first wait: the guard is up and the payment is made by then.
  EXPECT_EQ(f._corr_Trash_In, 1);
  EXPECT_EQ(f._stack_Work_S.size(), 1u) << "only the running intake pays";
  p.frames(1);
  EXPECT_TRUE(b && carried(p.hero(), *b)) << "the refused item stays with its character";
  EXPECT_EQ(b->object().parent(), p.hero().back_anchor());
  EXPECT_FALSE(dropped) << "a drone's refused item is destroyed";
  // The wait outlasts the 0.2 s flight, so the running intake has consumed its item and released
  // the guard.
  p.seconds(0.3f);
  EXPECT_EQ(f._corr_Trash_In, 0);
  EXPECT_FALSE(a);
}

TEST(FactIntake, MissingPiecesAreSkippedAndTrashWithoutQueuePaysForNothing) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(2);
  game::Fact& f = p.fact();
  p.w().destroy(&f._stack_Detail_S.front()->object());
  // The frame lets the destruction take effect. The destroyed piece keeps its place in the queue
  // as an empty entry, which is why the next live piece is read at index 1.
  p.frames(1);
  eng::Ref<game::Stack> second = f._stack_Detail_S[1];
  eng::Ref<game::Stack> t1 = &p.spawn<game::Stack_Trash>("Trash", {3, 1, 3});
  f.start_routine(f.ie_Trash_In(nullptr, t1));
  ASSERT_EQ(f._stack_Work_S.size(), 1u);
  EXPECT_EQ(f._stack_Work_S.front(), second) << "the destroyed piece is passed over";
  // The first intake has to end before the next one starts, since a second intake during a running
  // one is refused and would pay for nothing.
  p.seconds(0.3f);
  eng::Ref<game::Stack> t2 = &p.spawn<game::Stack_Trash>("Trash", {3, 1, 3});
  f.start_routine(f.ie_Trash_In(nullptr, t2));
  EXPECT_TRUE(f._stack_Detail_S.empty());
  p.seconds(0.3f);
  eng::Ref<game::Stack> t3 = &p.spawn<game::Stack_Trash>("Trash", {3, 1, 3});
  f.start_routine(f.ie_Trash_In(nullptr, t3));
  p.seconds(3.5f);
  EXPECT_FALSE(t3) << "consumed all the same";
  EXPECT_EQ(f._kol_ready_box, 2) << "two pieces were left to pay for";
  EXPECT_EQ(f._pallet_S.size(), 2u);
}

TEST(FactIntake, AStationDestroyedMidUseFreesTheCharacter) {
  struct Case {
    const char* what;
    const char* station;
    glm::vec3 at;
    // Chosen to land inside a phase. The factory fill takes about 16 frames, so 8 is halfway and
    // 20 is in the intake. The pallet fill takes 0.5 s or 30 frames, so 15 is halfway and 34 is
    // just past it.
    int frames_before;
    // Items still on the back afterwards. An intake that has begun has already taken its item off
    // the list, so one of the two remains; a broken fill costs nothing.
    std::size_t left;
  } cases[] = {
      {"factory during the fill", "Level/Room1/Factory", kAtFactory, 8, 2},
      {"factory during an intake", "Level/Room1/Factory", kAtFactory, 20, 1},
      {"pallet during the fill", "Level/Room1/Factory/Pallet", {-5, 0, -1}, 15, 2},
      {"pallet during an intake", "Level/Room1/Factory/Pallet", {-5, 0, -1}, 34, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant p("factory.json");
    ASSERT_TRUE(p.ok) << p.log();
    p.frames(2);
    p.carry<game::Stack_Trash>("Trash");
    p.carry<game::Stack_Trash>("Trash");
    p.place(c.at);
    p.frames(c.frames_before);
    EXPECT_EQ(p.hero()._kol_corr_Use, 1) << "the use runs";
    p.w().destroy(p.find(c.station));
    p.seconds(1);
    EXPECT_EQ(p.hero()._kol_corr_Use, 0);
    EXPECT_EQ(p.hero()._stack_S.size(), c.left);
    for (auto& s : p.hero()._stack_S) EXPECT_TRUE(s && s->object().parent() == p.hero().back_anchor());
  }
}

// Three slots run along x and two rows along z, each 0.5 apart, before the pile grows in y. Slot
// 13 is 2 full layers of 6 plus 1, hence y = 2 * 0.5 = 1 and x = 0.5 in the first row.
TEST(FactPile, SixSlotsALayerAndTheNextLayerHalfAUnitUp) {
  Plant p("factory.json");
  ASSERT_TRUE(p.ok) << p.log();
  struct Case {
    int n;
    glm::vec3 slot;
  } cases[] = {{0, {0, 0, 0}},    {2, {1, 0, 0}},    {3, {0, 0, 0.5f}},
               {5, {1, 0, 0.5f}}, {6, {0, 0.5f, 0}}, {13, {0.5f, 1, 0}}};
  for (const Case& c : cases) expect_near(p.fact().fn_Position(c.n), c.slot, 1e-6f, "slot " + std::to_string(c.n));
}

TEST(FactPallet, HasNoSphereOfItsOwnAndScrollsItsOwnBelt) {
  Plant p(R"({"objects": [
    {"name": "Hub", "components": [{"type": "PROTO", "_cur_On": {"keys": [[0, 1], [1, 1]]}}]},
    {"name": "Game", "components": [{"type": "GAME"}]},
    {"name": "Factory", "components": [{"type": "Fact_Pallet"}], "children": [
      {"name": "Body", "children": [{"name": "Frame", "children": [
        {"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}, {"name": "P5"},
        {"name": "P6"}, {"name": "P7"}, {"name": "Belt", "components": [{"type": "MeshRenderer", "mesh": "quad"}]}]}]},
      {"name": "Piece", "active": false, "components": [{"type": "Stack_Detail"}]}]}]})");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(1);
  game::Fact& f = *p.find("Factory")->find<game::Fact>();
  EXPECT_EQ(p.find("Factory")->find<eng::SphereCollider>(), nullptr);
  EXPECT_FALSE(f._Col);
  // Puts the piece straight on the work list, bypassing intake and payment, so that only the
  // conveyor and the belt are exercised. The piece is in the list before the next frame runs.
  f._stack_Work_S.emplace_back(p.find("Factory/Piece")->find<game::Stack>());
  p.seconds(0.5f);
  EXPECT_LT(p.find("Factory/Body/Frame/Belt")->find<eng::MeshRenderer>()->material()->texture_offset.y, -0.9f);
  p.seconds(1.1f);
  EXPECT_EQ(f._kol_ready_box, 1);
}
