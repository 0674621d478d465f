// Item places on tests/fixtures/places/places.json (see make_places.py there): the hero walks to
// the jewels, the chair and the reward pile; the room's model feeds the pile.
#include <gtest/gtest.h>

#include "characters/Use.h"
#include "economy/CoinsInformer.h"
#include "economy/PlayCombat.h"
#include "economy/StarFly.h"
#include "platform/physics/Collider.h"
#include "production/Fact.h"
#include "production/ItemPlace.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "stations/Model.h"

using namespace eng;
using namespace game;

namespace {

// Loads the places scene as a playable program, then offers the tests short ways to reach the
// hero, the pile, the ring and the sound count. The constructor stops early if loading failed,
// since PROTO::_ is dereferenced next, so a test must check ok before it uses anything else. Tests
// move the hero and step frames; the places then act by themselves.
struct Places : combat::Play {
  Places() : Play(std::string(ARCADE_FIXTURES) + "/places/places.json") {
    if (!ok) return;
    PROTO::_->_pref_Sound[11] = w().find_template("Sound_coin");
    frames(2);
    tap(combat::kHelp);
  }
  Unit& hero() { return *Play::hero(); }
  ItemPlace& pile() { return *find("LEVEL/Room 1/Pile")->find<ItemPlace>(); }
  bool on_back(GameObject& item) { return item.parent() == hero().back_anchor(); }
  bool ring_shown() { return hero()._Use->object().active_self(); }
  // The pick-up sound (hub sound 11) is told apart from the carry sound by its own template.
  int sounds() { return count_named("Sound_coin(Clone)"); }
  // Walks the hero to `at` and counts frames until `item` rides on his back; -1 if it never does.
  int frames_to_take(const std::string& path, glm::vec3 at, bool* ring = nullptr) {
    // Looked up before the hero moves and dereferenced unchecked, so the path must name an
    // existing object.
    GameObject& item = *find(path);
    place_hero(at);
    for (int i = 1; i <= 120; ++i) {
      frames(1);
      // The flag is only ever set, never cleared, so a caller that reuses it for a second walk has
      // to reset it first.
      if (ring && ring_shown()) *ring = true;
      if (on_back(item)) return i;
    }
    return -1;
  }
};

}  // namespace

TEST(Jewel, IdZeroComesAtOnceOthersAfterAHeldSecondWithTheRing) {
  Places p;
  ASSERT_TRUE(p.ok) << p.log();
  int sounds = p.sounds();
  bool ring = false;
  int quick = p.frames_to_take("Jewel 0", {3, 0, 0}, &ring);
  EXPECT_GE(quick, 1);
  EXPECT_LE(quick, 4) << "one frame after the use starts";
  EXPECT_FALSE(ring);
  EXPECT_EQ(p.sounds(), sounds + 1) << "the pick-up sound";

  ring = false;
  int slow = p.frames_to_take("Jewel 1", {-3, 0, 0}, &ring);
  // The held second is 60 frames at 1/60 s; the few more allow for noticing the jewel and for the
  // frame in which it is attached.
  EXPECT_GE(slow, 60);
  EXPECT_LE(slow, 66);
  EXPECT_TRUE(ring);
  EXPECT_TRUE(p.hero()._stack_S.empty()) << "jewels ride outside the carried-stack list";
  for (GameObject* o : p.named("Jewel 1"))
    EXPECT_FALSE(o->find<Stack_Jewl>()->_col_L.front()->enabled()) << "its colliders are off: taken once";
}

TEST(Jewel, TheDebugKeyMakesEveryJewelInstantAndAFullBackRefuses) {
  Places p;
  ASSERT_TRUE(p.ok) << p.log();
  int stack_max = p.hero()._stack_max;
  // A jewel is never entered in the stack list, yet the limit still applies to it: with no room at
  // all it stays where it is.
  p.hero()._stack_max = 0;
  EXPECT_EQ(p.frames_to_take("Jewel 1", {-3, 0, 0}), -1) << "no room on his back";
  p.hero()._stack_max = stack_max;
  // He steps away first, so that the second try is again a fresh approach to the jewel and its
  // frames are counted from the arrival.
  p.place_hero({0, 0, -3});
  p.frames(2);
  p.key("K");
  EXPECT_LE(p.frames_to_take("Jewel 1", {-3, 0, 0}), 4);
}

TEST(Furniture, TakenAfterTheHeroesUseTime) {
  Places p;
  ASSERT_TRUE(p.ok) << p.log();
  int n = p.frames_to_take("Chair", {0, 0, 3});
  // Half a second is 30 frames at 1/60 s, with up to six more for starting the use and attaching
  // the chair.
  EXPECT_GE(n, 30);
  EXPECT_LE(n, 36);
  EXPECT_TRUE(p.hero()._stack_S.empty());
}

TEST(RewardPile, PaysOneCoinATenthOfASecondEachWorthTenOnTheCounter) {
  Places p;
  ASSERT_TRUE(p.ok) << p.log();
  ItemPlace& pile = p.pile();
  ASSERT_EQ(pile.count, 5);
  ASSERT_EQ(pile.items.size(), 5u);
  glm::vec3 top = pile.items.back()->transform.position();
  // Five coins have four gaps between them, so 0.4 from the lowest to the highest is 0.1 a coin.
  EXPECT_NEAR(top.y - pile.items.front()->transform.position().y, 0.4f, 1e-4f) << "a quarter of offset.y a coin";
  CoinsInformer& coins = *CoinsInformer::instance;

  p.place_hero({4, 0, -3});
  std::vector<int> counts;
  // The count is kept for each frame, so the pace can be read afterwards. Five coins take at most
  // about 28 frames from first to last, which 40 covers.
  for (int i = 0; i < 40; ++i) {
    p.frames(1);
    counts.push_back(pile.count);
  }
  EXPECT_EQ(pile.count, 0);
  // From the first frame showing 4 to the first showing 0 there are four waits, so the start of
  // the use does not count towards the pace.
  int first = static_cast<int>(std::find(counts.begin(), counts.end(), 4) - counts.begin());
  int last = static_cast<int>(std::find(counts.begin(), counts.end(), 0) - counts.begin());
  // 0.1 s apart: six frames of 1/60 s, or seven where the rounding leaves a sliver of time.
  EXPECT_GE(last - first, 4 * 6);
  EXPECT_LE(last - first, 4 * 7);
  EXPECT_EQ(pile.items.size(), 5u) << "the clones stay for reuse";
  for (auto& it : pile.items) EXPECT_FALSE(it->active_self());
  // The pile is empty before the counter has caught up, so the test waits for the sum: 5 coins of
  // 10 make 50.
  ASSERT_TRUE(p.until([&] { return coins.currentMoney == 50; }, 5)) << coins.currentMoney;
  EXPECT_EQ(p.count_named("PileCoin(Clone)"), 5) << "the pile's own clones only";
}

TEST(RewardPile, EachDetailTheModelBuildsAddsACoin) {
  Places p;
  ASSERT_TRUE(p.ok) << p.log();
  ItemPlace& pile = p.pile();
  Model& model = *p.find("LEVEL/Room 1/Model")->find<Model>();
  Fact& fact = *p.find("LEVEL/Room 1/Factory")->find<Fact>();
  ASSERT_EQ(model.itemPlace.get(), &pile);
  ASSERT_EQ(fact._stack_Detail_S.size(), 1u);
  Ref<Stack_Detail> detail = fact._stack_Detail_S.front()->object().find<Stack_Detail>();
  // The detail is taken out of the factory's stock so that it is held in one place only. The Ref
  // has to be read from the list before this, and the object switched on after.
  fact._stack_Detail_S.clear();
  detail->object().set_active(true);
  p.hero()._stack_S.emplace_back(detail.get());
  // Carrying takes both steps: the entry in the list, and this call for the item itself. With them
  // done, the model's intake can be started as if the hero had brought the detail.
  p.hero().fn_Stack_Plus(detail.get());
  model.start_routine(model.ie_Model_In(&p.hero(), detail));
  p.seconds(0.5f);
  EXPECT_EQ(pile.count, 6);
  // All five clones are already showing, so the new coin needs a sixth.
  EXPECT_EQ(pile.items.size(), 6u);
  EXPECT_TRUE(pile.items.back()->active_self());
}
