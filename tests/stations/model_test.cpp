// The model of a construction room on a small level (tests/fixtures/stations/model.json): three
// rooms whose models take their pieces at the first frame; room 2's model has no stage label and
// room 3's has no factory. The factory is paid directly, the hero's detail magnet takes the
// finished details from the pile, and he is placed at the model as a player walking there would.
#include "stations/Model.h"

#include <gtest/gtest.h>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Widgets.h"
#include "production/Fact.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

// The accessors dereference whatever find returns, so a path must exist in the level before its
// accessor is used; that is why each test asserts ok first.
struct Site : test::Harness {
  Site() : Harness(std::string(ARCADE_FIXTURES) + "/stations/model.json") {}

  Fact& fact(int room) { return *find("Level/Room" + std::to_string(room) + "/Factory")->find<Fact>(); }
  Model& model(int room) { return *find("Level/Room" + std::to_string(room) + "/Model")->find<Model>(); }
  GameObject& group(int room) { return *find("Level/Area/Group " + std::to_string(room)); }
  Unit& hero() { return *HERO::_->_Unit; }
  void walk_to(glm::vec3 p) { hero()._Agent->warp(p); }

  std::vector<std::string> names(const std::vector<Ref<Stack>>& list) {
    std::vector<std::string> out;
    // An empty reference becomes "(gone)", so a lost piece shows up as a readable mismatch in the
    // comparison instead of a crash.
    for (auto& s : list) out.push_back(s ? s->object().name : "(gone)");
    return out;
  }
  std::vector<std::string> children(GameObject& o) {
    std::vector<std::string> out;
    for (auto* c : o.children()) out.push_back(c->name);
    return out;
  }
  // Pays room 1's factory for `n` details and waits until they lie on its pile.
  void produce(int n) {
    for (int i = 0; i < n; ++i) fact(1).queue_to_work();
    // Waits at most 600 frames and stops as soon as the pile holds n. The size of the whole pile
    // is compared, so n is right only when the pile starts empty.
    for (int i = 0; i < 60 * 10 && static_cast<int>(fact(1)._pallet_S.size()) < n; ++i) frames(1);
    // A fatal assertion needs a void function and leaves only this helper, not the test that
    // called it.
    ASSERT_EQ(static_cast<int>(fact(1)._pallet_S.size()), n) << log();
  }
  // Stands at the pile until the magnet has brought every detail over.
  void pick_up(int n) {
    // The offset is in the factory's own space; transform_point turns it into a world position, so
    // the spot follows the factory if the level moves or turns it.
    walk_to(fact(1).object().transform.transform_point({-0.4f, 0, 4.8f}));
    // Counts everything on his back, so he must arrive with nothing on it.
    for (int i = 0; i < 120 && static_cast<int>(hero()._stack_S.size()) < n; ++i) frames(1);
    ASSERT_EQ(static_cast<int>(hero()._stack_S.size()), n);
  }
  // The bar shows its share as its x scale: two of three details placed give about 0.667.
  float progress() { return PROTO::_->_ui_Progress->transform.local_scale().x; }
  std::string stage_label() { return find("Level/Room1/Model/Sign/Label")->find<TextMesh>()->text; }
};

}  // namespace

TEST(ModelSetUp, PiecesQueueLastChildFirstAndASkipPutsBackOnlyTheQueued) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(3);
  EXPECT_EQ(s.model(1)._detail_count, 3);
  EXPECT_EQ(s.group(1).child_count(), 0u);
  // The front of this list is produced first, which is why P2 is the piece found on the pile after
  // one payment below.
  EXPECT_EQ(s.names(s.fact(1)._stack_Detail_S), (std::vector<std::string>{"P2", "P1", "P0"}));
  for (auto& d : s.fact(1)._stack_Detail_S) {
    EXPECT_FALSE(d->object().active_self()) << d->object().name;
    EXPECT_EQ(d->object().parent(), &s.fact(1).object());
    EXPECT_EQ(d->object().find<Stack_Detail>()->_Fact.get(), &s.fact(1));
  }
  EXPECT_EQ(LEVEL::_->_txt_ui_Detail->text, "0/3");
  EXPECT_EQ(s.stage_label(), "STAGE 1\nCONSTRUCTION\n0/3");

  EXPECT_EQ(s.children(s.group(3)), std::vector<std::string>{"R0"}) << "no factory: the building stays";
  EXPECT_TRUE(s.group(3).child(0)->active_self());
  EXPECT_NE(s.log().find("Level/Room3/Model"), std::string::npos) << s.log();

  // One payment moves P2 from the queue to the pile, leaving P1 and P0 queued, so the skip has
  // both kinds of piece to tell apart.
  s.produce(1);
  GAME::_->fn_Next_But(true);
  s.frames(2);
  EXPECT_EQ(s.children(s.group(1)), (std::vector<std::string>{"P1", "P0"})) << "P2 lies on the pile";
  EXPECT_EQ(s.fact(1)._pallet_S.front()->name, "P2");
  for (GameObject* c : s.group(1).children()) {
    auto* d = c->find<Stack_Detail>();
    EXPECT_TRUE(c->active_self()) << c->name;
    EXPECT_LT(glm::distance(c->transform.local_position(), d->_v_Start), 1e-5f) << c->name;
    EXPECT_EQ(c->transform.local_scale(), glm::vec3(1)) << c->name;
    EXPECT_FALSE(c->find<Collider>()->enabled()) << c->name << ": its own first collider is off";
  }
}

TEST(ModelDelivery, OnlyItsOwnDetailsLeaveTheBackTopFirstOneAtATime) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(3);
  s.produce(2);
  s.pick_up(2);
  Unit& u = s.hero();

  GameObject* junk = s.w().create("Junk");
  Ref<Stack> trash = junk->add<Stack_Trash>();
  // Between the two finished details, so the model has to pass over the trash to reach the lower
  // one. The back ends up as own detail, Junk, own detail, foreign detail.
  u._stack_S.insert(u._stack_S.begin() + 1, trash);
  u.fn_Stack_Plus(trash.get());
  // A detail of room 2 still on his back, as after a skipped room.
  Ref<Stack> foreign = s.fact(2)._stack_Detail_S.front();
  // Taken out of room 2's queue so that the piece is in one list only; the reference copied above
  // keeps hold of it after the erase.
  s.fact(2)._stack_Detail_S.erase(s.fact(2)._stack_Detail_S.begin());
  // Queued pieces are inactive, so this one is switched on by hand, as it never goes through
  // production.
  foreign->object().set_active(true);
  u._stack_S.push_back(foreign);
  u.fn_Stack_Plus(foreign.get());
  std::vector<std::string> before = s.names(u._stack_S);
  ASSERT_EQ(before.size(), 4u);

  s.walk_to(s.model(1).object().transform.position());
  bool refused = false;
  // Steps one frame at a time to catch the first detail in flight, then tries the second placement
  // just once.
  for (int i = 0; i < 120 && !refused; ++i) {
    s.frames(1);
    if (s.model(1)._corr_Model_In == 1) {
      // The bottom piece is room 1's own and still waiting, so the running placement is the only
      // reason left to refuse it.
      Ref<Stack_Detail> waiting = u._stack_S[0]->object().find<Stack_Detail>();
      s.model(1).start_routine(s.model(1).ie_Model_In(&u, waiting));
      EXPECT_EQ(s.model(1)._corr_Model_In, 1);
      EXPECT_EQ(u._stack_S[0].get(), waiting.get()) << "a second placement is refused while one flies";
      refused = true;
    }
  }
  // Fails if no flight was ever seen, since the checks inside the loop would then not have run.
  ASSERT_TRUE(refused);
  s.frames(90);

  // From the top, index 3 is foreign and stays, index 2 is placed, index 1 is trash and stays,
  // index 0 is placed; the group's children follow that order.
  EXPECT_EQ(s.children(s.group(1)), (std::vector<std::string>{before[2], before[0]}));
  EXPECT_EQ(s.names(u._stack_S), (std::vector<std::string>{"Junk", before[3]})) << "trash and the foreign detail stay";
  EXPECT_EQ(s.model(1)._corr_Model_In, 0);
  s.walk_to({0, 0, -3});
  s.frames(2);
  EXPECT_EQ(u._kol_corr_Use, 0) << "standing there repeats the use; walking away ends it";
  EXPECT_NEAR(s.progress(), 2.0f / 3, 1e-6f);
  EXPECT_EQ(s.stage_label(), "STAGE 1\nCONSTRUCTION\n2/3");
  EXPECT_EQ(LEVEL::_->_txt_ui_Detail->text, "2/3") << "the floating label agrees with the stage label";
  // Two of three details are in, so the room must not count as finished yet.
  EXPECT_FALSE(GAME::_->_b_Next());
  for (GameObject* c : s.group(1).children()) {
    ASSERT_EQ(c->child_count(), 1u) << c->name << ": the factory's look is gone";
    EXPECT_EQ(c->child(0)->name, "Look");
    EXPECT_TRUE(c->child(0)->active_self());
    EXPECT_LT(glm::distance(c->transform.local_position(), c->find<Stack_Detail>()->_v_Start), 1e-5f);
    EXPECT_NEAR(c->transform.local_scale().x, 1, 1e-6f);
  }
}

TEST(ModelDelivery, TheLastDetailClosesTheRoomWithoutItsGateAndLabel) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(3);
  // Both go before any detail is made, so the whole closing runs without them. stage_label() reads
  // the label under Sign and cannot be used in this test.
  s.w().destroy(s.find("Level/Room1/Gate"));
  s.w().destroy(s.find("Level/Room1/Model/Sign"));
  s.produce(3);
  s.pick_up(3);
  s.walk_to(s.model(1).object().transform.position());
  // Stops on the very frame the label reads FULL, so the bar and banner are checked before the
  // game moves on and the label starts counting for room 2.
  for (int i = 0; i < 120 && LEVEL::_->_txt_ui_Detail->text != "FULL"; ++i) s.frames(1);
  ASSERT_EQ(LEVEL::_->_txt_ui_Detail->text, "FULL");
  EXPECT_EQ(s.group(1).child_count(), 3u);
  EXPECT_FLOAT_EQ(s.progress(), 1);
  bool banner = false;
  std::vector<Text*> texts;
  PROTO::_->_ui_Game->find_all_in_children(texts, true);
  // One matching text anywhere under the game screen is enough; once found, the flag stays set.
  for (Text* t : texts) banner = banner || t->text == "Level completed!";
  EXPECT_TRUE(banner);
  s.frames(6 * 60);
  EXPECT_EQ(GAME::_->i_Room, 2) << "the room routine went on to room 2";
  // Room 2 needs two details and has none yet, so the label shows that the counter was set up
  // anew, not just that the room number changed.
  EXPECT_EQ(LEVEL::_->_txt_ui_Detail->text, "0/2");
}
