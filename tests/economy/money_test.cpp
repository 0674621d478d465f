// Dollars, the coin counter and the progress displays, in the printer room
// (tests/fixtures/economy/printer_room.json): the hero and a helper, both with a dollar magnet of
// 2.5 m; the coin counter under the money label; the world progress bar beside the building.
#include <gtest/gtest.h>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/CoinsInformer.h"
#include "economy/Dollar.h"
#include "economy/FlyBg.h"
#include "economy/MoneyAdd.h"
#include "economy/StarFly.h"
#include "economy/TopProgress.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Widgets.h"
#include "stations/Printer_X.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

const std::string kRoom = std::string(ARCADE_FIXTURES) + "/economy/printer_room.json";

// Without a script the game gets no arguments; with one, the script goes to a file that is passed
// as --input. Two frames run at once, but only if the scene loaded, so a failed load reaches the
// test's own assert.
struct Money : test::Harness {
  explicit Money(const std::string& script = "")
      : Harness(kRoom, &game::register_types,
                script.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--input", write(script)}) {
    if (ok) frames(2);
  }
  // Static because it is called for the base constructor's arguments, when no Money object exists
  // yet.
  static std::string write(const std::string& script) {
    std::string path = test::temp_dir("money") + "/input.txt";
    test::write_file(path, script);
    return path;
  }
  Unit& hero() { return *HERO::_->_Unit; }
  Unit& helper() { return *find("Helper")->find<Unit>(); }
  void place(Unit& u, glm::vec3 at) { u._Agent->warp(at); }
  // A dollar as a printer makes one, lying still (kinematic) at `at`.
  Dollar& lay_dollar(glm::vec3 at) {
    Printer_X& p = *find("LEVEL/Room 1/Printer 1")->find<Printer_X>();
    GameObject* o = w().clone(p._pref_Dollar->object(), at, glm::quat(1, 0, 0, 0), &GAME::_->object());
    // A fresh dollar may carry launch speed. Making it kinematic stops it from drifting or
    // falling, and the position is then set again to be exact.
    o->find<Rigidbody>()->set_kinematic(true);
    o->transform.set_position(at);
    return *o->find<Dollar>();
  }
  std::string money() { return PROTO::_->_txt_Dollar->text; }
  CoinsInformer& coins() { return *CoinsInformer::instance; }
  std::string coins_text() { return coins().money_counter->text; }
};

}  // namespace

TEST(Dollar, ALaunchAtMostFiveCentimetresASecondIsAttractableAtOnce) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  int still = 0, moving = 0;
  // The launch speed differs from clone to clone, so forty are made and both kinds must turn up;
  // otherwise one side of the rule would go untested.
  for (int i = 0; i < 40; ++i) {
    GameObject* o = m.w().clone(*m.w().find_template("Dollar"), {-5, 3, -5}, glm::quat(1, 0, 0, 0), &GAME::_->object());
    auto& d = *o->find<Dollar>();
    EXPECT_EQ(o->layer(), Dollar::kLayer);
    EXPECT_FLOAT_EQ(d._Rig->mass(), 0.01f);
    bool slow = glm::length(d._Rig->velocity()) <= Dollar::kStill;
    EXPECT_EQ(d._b_magnit, slow) << "dollar " << i;
    ++(slow ? still : moving);
  }
  EXPECT_GT(still, 0);
  EXPECT_GT(moving, 0);
}

TEST(Dollar, TwoMagnetsCollectADollarOnceAndTheFlightTakesHalfASecond) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  m.place(m.hero(), {-1, 0, -3});
  m.place(m.helper(), {1, 0, -3});
  m.frames(2);
  // Each collector stands 1 m away along the floor, well inside the 2.5 m of both magnets. The Ref
  // turns false once the dollar has been collected and destroyed.
  Ref<Dollar> d = &m.lay_dollar({0, 0.2f, -3});
  int frames = 0;
  while (!d->_b_magnit && frames < 60) {
    m.frames(1);
    ++frames;
  }
  ASSERT_TRUE(d->_b_magnit);
  m.frames(1);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->_corr_Magnit, 1) << "both magnets reached it; one pull runs";
  EXPECT_FALSE(d->_Col->enabled());
  // Starts at 1 for the frame already run since the dollar became attractable.
  int flight = 1;
  while (d && flight < 60) {
    m.frames(1);
    ++flight;
  }
  EXPECT_FALSE(d);
  EXPECT_NEAR(flight, 31, 1) << "30 steps of 2 x 1/60 to reach the goal, paid the frame after";
  // A dollar is worth 10 here, so a second payment would show as 20.
  EXPECT_EQ(PROTO::_->_many, 10) << "paid once";
  EXPECT_EQ(m.money(), "10$");
}

TEST(Dollar, AtTheEndOfItsFlightItStandsAboveTheCollectorAndPaysItsOwnValue) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  PROTO::_->_ui_Help->set_active(false);
  m.place(m.hero(), {0, 0, -3});
  m.frames(2);
  Dollar& d = m.lay_dollar({2, 0.2f, -3});
  // Differs from the usual 10, so the account shows that the note's own value is paid.
  d._kol = 25;
  Ref<Dollar> note = &d;
  for (int f = 0; f < 5 && note->_corr_Magnit == 0; ++f) m.frames(1);
  ASSERT_EQ(note->_corr_Magnit, 1);
  // The frame that started the pull was the first step; 29 more make 30 * 2/60 = 1, the end of the
  // flight but one frame before payment.
  for (int i = 0; i < 29; ++i) m.frames(1);
  ASSERT_TRUE(note) << "t has reached 1: it stands at the goal";
  glm::vec3 goal = m.hero().object().transform.position() + glm::vec3(0, 1 + PROTO::_->_cur_Para.evaluate(1), 0);
  EXPECT_LT(glm::distance(note->object().transform.position(), goal), 1e-3f);
  // Counted just before the paying frame, so the difference is this note's pulse alone.
  std::size_t felt = m.w().haptics->patterns().size();
  m.frames(1);
  EXPECT_FALSE(note);
  EXPECT_EQ(m.money(), "25$");
  EXPECT_EQ(m.w().haptics->patterns().size(), felt + 1) << "the hero feels each note";
}

TEST(Dollar, ACollectorGoneMidFlightTakesTheNoteWithHimAndPaysNothing) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  m.place(m.helper(), {0, 0, -4});
  m.place(m.hero(), {5, 0, -4});
  m.frames(2);
  // 1 m from the helper but 4 m from the hero, so only the helper's magnet reaches it. Five frames
  // then leave it in mid flight, which takes about thirty.
  Ref<Dollar> d = &m.lay_dollar({1, 0.2f, -4});
  m.frames(5);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->_corr_Magnit, 1);
  m.w().destroy(&m.helper().object());
  m.frames(2);
  EXPECT_FALSE(d);
  EXPECT_EQ(PROTO::_->_many, 0);
}

TEST(CoinsInformer, CountsStarsKeysAndSpendingNeverBelowZero) {
  Money m("10 key K\n12 key F\n");
  ASSERT_TRUE(m.ok) << m.log();
  ASSERT_TRUE(CoinsInformer::instance) << "the counter wakes with the in-game screen";
  EXPECT_EQ(m.coins_text(), "0");
  // Two frames ran in the constructor, so these twelve reach frame 14, past both keys of the
  // script.
  m.frames(12);
  EXPECT_EQ(m.coins().currentMoney, 250);
  EXPECT_EQ(m.coins_text(), "250");
  GameObject* cam = &main_camera(m.w())->object();
  int flies = 0;
  for (GameObject* c : cam->children()) flies += c->name == "MoneyFly(Clone)";
  EXPECT_EQ(flies, 1) << "key F launches the money-fly effect under the camera";
  GameObject* reward = m.w().create("Reward", &GAME::_->object());
  reward->transform.set_position({1, 2, 3});
  reward->add<MoneyAdd>();
  m.frames(1);
  // The newest child is the last, so this is the effect of MoneyAdd and not the one from key F. It
  // hangs under the camera yet keeps the reward's world position.
  GameObject* last = cam->children().back();
  EXPECT_EQ(last->name, "MoneyFly(Clone)") << "MoneyAdd launches one from where it stands";
  EXPECT_LT(glm::distance(last->transform.position(), glm::vec3(1, 2, 3)), 1e-4f);

  m.coins().currentMoney = 20;
  // 20 - 30 would be -10; the counter stops at 0.
  m.coins().MoneyDown(30);
  EXPECT_EQ(m.coins().currentMoney, 0);
  EXPECT_EQ(m.coins_text(), "0");
  EXPECT_EQ(PROTO::_->_many, 0) << "the coin counter never touches the money account";

  // Ten stars thrown from around the building fly into the counter.
  for (int i = 0; i < 10; ++i) {
    GameObject* star = m.w().create("FlyingStar", &GAME::_->object());
    star->transform.set_position({-2 + 0.4f * static_cast<float>(i), 1, 5});
    star->add<StarFly>();
  }
  m.frames(1);
  int stars = 0;
  for (GameObject* c : cam->children()) stars += c->name == "FlyingStar";
  EXPECT_EQ(stars, 10) << "each star moves under the camera at its first frame";
  // Ten stars bring 100, that is 10 each. The limit of 300 frames, 5 s, ends the loop if a star
  // never arrives.
  for (int f = 0; f < 300 && m.coins().currentMoney < 100; ++f) m.frames(1);
  EXPECT_EQ(m.coins().currentMoney, 100);
  EXPECT_EQ(m.coins_text(), "100");
  m.frames(1);
  stars = 0;
  // Searches the whole world, not only the camera's children, so a star left anywhere would be
  // found.
  for (GameObject* o : m.w().all_objects()) stars += o->name == "FlyingStar" && !o->destroyed();
  EXPECT_EQ(stars, 0);
}

TEST(TopProgress, StandsInTheConstructionAreaAndEasesTowardsTheScreenBar) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  ASSERT_TRUE(TopProgress::_);
  GameObject& bar = TopProgress::_->object();
  EXPECT_EQ(bar.parent(), LEVEL::_->object().child(0));
  EXPECT_LT(glm::distance(bar.transform.position(), glm::vec3(2.3f, 0, 5)), 1e-4f) << "it keeps its place";
  glm::quat want = euler_to_quat({0, 90, 0});
  EXPECT_GT(std::abs(glm::dot(bar.transform.local_rotation(), want)), 1 - 1e-6f);
  GameObject& fill = *bar.child(1);
  EXPECT_EQ(fill.transform.local_scale(), glm::vec3(0, 1, 1));

  PROTO::_->_ui_Progress->transform.set_local_scale({0.5f, 1, 1});
  m.frames(1);
  // Each frame closes 5/60 of the remaining gap: from 0 towards 0.5 the first step gives about
  // 0.042. After 120 more frames the gap is far below the 0.001 allowed.
  EXPECT_NEAR(fill.transform.local_scale().x, 0.5f * 5 / 60, 1e-5f);
  m.frames(120);
  EXPECT_NEAR(fill.transform.local_scale().x, 0.5f, 1e-3f);
  // SetProgress writes the fill at once without easing; the next frame already pulls it back, from
  // 1 to about 0.96, as the screen bar still stands at 0.5.
  TopProgress::_->SetProgress(1);
  EXPECT_EQ(fill.transform.local_scale(), glm::vec3(1, 1, 1));
  m.frames(1);
  EXPECT_LT(fill.transform.local_scale().x, 1) << "and eases back towards the screen bar";
}

TEST(FlyBg, ScrollsItsOwnMaterialOnly) {
  Money m;
  ASSERT_TRUE(m.ok) << m.log();
  GameObject* a = m.w().create("SkyA", &GAME::_->object());
  auto* r = a->add<MeshRenderer>();
  r->materials = {std::make_shared<Material>()};
  // Cloned before the scroller is added, so the copy shares the material but has nothing that
  // moves it.
  GameObject* b = m.w().clone(*a, &GAME::_->object());
  MaterialPtr other = b->find<MeshRenderer>()->materials[0];
  ASSERT_EQ(other, r->materials[0]) << "clones share their source's material";
  auto* fly = a->add<FlyBg>();
  fly->meshR = r;
  fly->speed = 0.5f;
  m.frames(60);
  // One second at speed 0.5 shifts the texture by 0.5. The offset is read through material(),
  // while `other` still points to the material both renderers shared at first.
  EXPECT_NEAR(r->material()->texture_offset.x, 0.5f, 1e-3f);
  EXPECT_EQ(other->texture_offset.x, 0) << "the other renderer's material stays put";
}
