// Purchase points played from the start scene on tests/fixtures/combat/points.json: the hero
// (60 money) walks onto the aid kit, the shop points, the thief point and the worker, taps the
// menus' buttons, and the test reads what the player sees and the design events sent.
#include <gtest/gtest.h>

#include "characters/Hp.h"
#include "characters/JOY.h"
#include "characters/Use.h"
#include "economy/Ataka.h"
#include "economy/CoinsInformer.h"
#include "economy/PlayCombat.h"
#include "economy/Point_Hp.h"
#include "economy/Point_Thif.h"
#include "economy/SHOP.h"
#include "economy/Thif.h"
#include "economy/Worker.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using namespace game;

namespace {

// Checks each purchase point by standing the hero on it until its menu opens, tapping the menu's
// buttons and comparing money, health, pause state and reported events. Points enters the level in
// its constructor, place_hero() and seconds() drive the stay, and since() cuts out the events that
// one step has added. An open menu stops game time and hides the joystick, so each test must close
// the menu before it lets time run again. The aid kit, the shop and the thief take money from
// PROTO, while the worker takes coins from CoinsInformer, which are counted apart.
const std::string kHpMenu = "Canvas/MenuHp(Clone)/#1/#0/";
const std::string kThifMenu = "Canvas/MenuThif(Clone)/#1/#0/";
const glm::vec3 kAidKit{3, 0, 0}, kThiefPoint{0, 0, 4}, kWorker{0, 0, -4}, kAway{0, 0, -8};

// Enters the level only when the scene has loaded, so that a failed load reaches the test's own
// check of ok and prints the log.
struct Points : combat::Game {
  Points() : Game("points.json") {
    if (ok) enter();
  }
  float money() { return PROTO::_->_many; }
  std::string label(const std::string& path) { return find(path)->find_in_children<Text>(true)->text; }
  bool paused() { return w().time.scale == 0; }
  // Stands on a point until its use has run (1.5 s and a few frames).
  void stand_on(glm::vec3 p) {
    place_hero(p);
    seconds(1.6f);
  }
  // Returns a copy of the events from index n on, so the result stays valid when more are sent.
  // With n = 1 and three events it gives the last two; an n beyond the end gives an empty list.
  std::vector<std::string> since(std::size_t n) {
    const auto& all = events();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
  }
};

}  // namespace

TEST(AidKit, WithTheMoneyItHealsAndChargesWithoutItNothingChanges) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  p.hero()->fn_Hp_Delta(-60);
  // Taken just before the stay, so that the events of entering the level do not count in the
  // comparisons below.
  std::size_t n = p.events().size();
  p.stand_on(kAidKit);
  ASSERT_NE(p.find(kHpMenu), nullptr) << p.log();
  EXPECT_EQ(p.since(n), std::vector<std::string>{"Aid-kit:0"});
  EXPECT_TRUE(p.paused());
  EXPECT_FALSE(JOY::_->_show) << "no joystick under the menu";
  EXPECT_NE(p.find(kHpMenu + "BBB"), nullptr);
  EXPECT_EQ(p.label(kHpMenu + "CCC"), "60$");
  EXPECT_EQ(p.label(kHpMenu + "#2"), "50$");

  // The game stands while the menu is open: the point cannot fire again meanwhile.
  p.seconds(3);
  EXPECT_EQ(p.count_named("MenuHp(Clone)"), 1);
  EXPECT_EQ(p.since(n).size(), 1u);

  p.tap(kHpMenu + "#2");
  // 60 - 50 for the kit. The counter on screen is checked as well as the stored amount.
  EXPECT_FLOAT_EQ(p.money(), 10);
  EXPECT_EQ(PROTO::_->_txt_Dollar->text, "10$");
  EXPECT_EQ(p.hero()->_all_hp, 100);
  EXPECT_FALSE(p.hero()->_Hp->_trn_Pivot->active_self()) << "a full bar hides";
  // The tapped menu is removed during the next frame, so its absence can be checked only after one
  // more.
  p.frames(1);
  EXPECT_EQ(p.find(kHpMenu), nullptr);
  EXPECT_FALSE(p.paused());
  EXPECT_TRUE(JOY::_->_show);

  // Still standing there, the point offers again; now the money is short.
  p.hero()->fn_Hp_Delta(-30);
  // The hero has not moved: a closed menu starts a new stay by itself. The number behind the event
  // name counts the openings, so this one is Aid-kit:1.
  p.seconds(1.6f);
  ASSERT_NE(p.find(kHpMenu), nullptr);
  EXPECT_EQ(p.since(n), (std::vector<std::string>{"Aid-kit:0", "Aid-kit:1"}));
  p.tap(kHpMenu + "#2");
  EXPECT_FLOAT_EQ(p.money(), 10);
  EXPECT_EQ(p.hero()->_all_hp, 70);
  EXPECT_NE(p.find(kHpMenu), nullptr) << "the menu stays open";
  EXPECT_TRUE(p.paused());
  p.tap(kHpMenu + "BBB");
  p.frames(1);
  EXPECT_EQ(p.find(kHpMenu), nullptr);
  EXPECT_FALSE(p.paused());
}

TEST(AidKit, APointGoneWithItsMenuOpenLeavesTheGameRunning) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  p.stand_on(kAidKit);
  ASSERT_NE(p.find(kHpMenu), nullptr);
  // The point goes while its menu holds the pause, so its removal has to take the menu down,
  // restart time and bring back the joystick; no button would be left to do it.
  p.w().destroy(p.find("AidKit"));
  p.frames(2);
  EXPECT_EQ(p.find(kHpMenu), nullptr);
  EXPECT_FALSE(p.paused());
  EXPECT_TRUE(JOY::_->_show);
}

TEST(AidKit, AFullBackOrSteppingOffEarlyOpensNothing) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  std::size_t n = p.events().size();
  // With room for no items, an empty back already counts as full.
  p.hero()->_stack_max = 0;
  p.stand_on(kAidKit);
  p.seconds(1);
  EXPECT_EQ(p.find(kHpMenu), nullptr) << "a full back keeps the ring from filling";
  EXPECT_FALSE(p.hero()->_Use->object().active_self());

  p.hero()->_stack_max = 5;
  // Stepping off first makes the next arrival a new stay that starts from zero.
  p.place_hero(kAway);
  p.frames(2);
  p.place_hero(kAidKit);
  p.seconds(1.2f);
  EXPECT_TRUE(p.hero()->_Use->object().active_self()) << "the ring fills";
  p.place_hero(kAway);
  // 1.2 s on the kit and 1 s away make 2.2 s, so a timer that ran on after the hero left would
  // have opened the menu by now.
  p.seconds(1);
  EXPECT_EQ(p.find(kHpMenu), nullptr);
  EXPECT_FALSE(p.hero()->_Use->object().active_self());
  EXPECT_EQ(p.since(n).size(), 0u);
}

TEST(ShopPoint, EachKindOpensItsTabAndReportsItsEventAfterTheShops) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  struct Case {
    glm::vec3 at;
    int tab;
    const char* event;
  };
  std::size_t n = p.events().size();
  std::vector<std::string> want;
  int shop = 0;
  for (const Case& c : {Case{{-3, 0, -2}, 0, "Gun:0"}, Case{{-3, 0, 0}, 1, "Mask:0"}, Case{{-3, 0, 2}, 2, "Skin:0"}}) {
    SCOPED_TRACE(c.event);
    p.stand_on(c.at);
    ASSERT_TRUE(SHOP::_) << p.log();
    EXPECT_EQ(SHOP::_->_group_Select, c.tab);
    EXPECT_TRUE(p.paused());
    // The shop number runs on over all three points while each kind has its own count, so the list
    // grows to Shop:0, Gun:0, Shop:1, Mask:0, Shop:2, Skin:0.
    want.push_back("Shop:" + std::to_string(shop++));
    want.push_back(c.event);
    EXPECT_EQ(p.since(n), want);
    // Moved while time still stands; otherwise the point would begin another stay as soon as the
    // shop closes.
    p.place_hero(kAway);
    p.tap("Canvas/UI_Shop(Clone)/SHOP/Frame/Close");
    p.frames(1);
    EXPECT_FALSE(p.paused());
  }
}

TEST(ThiefPoint, ThePreviewRunsTheThiefIsBoughtWithTheMoneyAndNotWithout) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  std::size_t n = p.events().size();
  p.stand_on(kThiefPoint);
  ASSERT_NE(p.find(kThifMenu), nullptr) << p.log();
  EXPECT_EQ(p.since(n), std::vector<std::string>{"Thief:0"});
  EXPECT_EQ(p.label(kThifMenu + "#2"), "150$");
  GameObject* preview = p.find(kThifMenu + "#3/ThiefSuit");
  ASSERT_NE(preview, nullptr) << "the thief's figure, without the clone suffix, in the slot";
  EXPECT_EQ(preview->child_count() > 0, true);
  EXPECT_EQ(p.count_named("Thief(Clone)"), 0) << "the rest of the preview clone is gone";
  auto* ani = preview->find<Animator>();
  ASSERT_NE(ani, nullptr);
  // The menu has set the time scale to 0, so the figure runs only if its Animator uses unscaled
  // time.
  EXPECT_TRUE(ani->update_on_unscaled_time);
  EXPECT_EQ(ani->current_state(0), "Run");
  EXPECT_NEAR(preview->transform.local_scale().x, Point_Thif::kPreview_Height / 1.95f, 0.01f);

  p.tap(kThifMenu + "#2");
  EXPECT_EQ(p.count_named("Thief(Clone)"), 0) << "60 is short of 150";
  EXPECT_TRUE(p.paused());
  // 60 + 100 = 160, which pays the 150 and leaves 10. The refused tap before it must not have
  // taken any money.
  PROTO::_->fn_Many_Plus(100);
  p.tap(kThifMenu + "#2");
  EXPECT_FLOAT_EQ(p.money(), 10);
  std::vector<GameObject*> thieves = p.named("Thief(Clone)");
  ASSERT_EQ(thieves.size(), 1u);
  GameObject& thief = *thieves[0];
  EXPECT_EQ(thief.parent(), &GAME::_->object());
  EXPECT_LT(glm::distance(thief.transform.position(), kThiefPoint), 0.05f);
  EXPECT_NEAR(thief.transform.euler().y, 90, 0.5f) << "facing as the point faces";
  p.frames(1);
  EXPECT_EQ(p.find(kThifMenu), nullptr);
  EXPECT_FALSE(p.paused());

  // It runs to a spot near the hero.
  p.place_hero({6, 0, -3});
  p.seconds(4);
  // Four seconds of game time to catch up with the hero; the test asks for a place near him, not
  // for an exact spot.
  EXPECT_LT(glm::distance(thief.transform.position(), p.hero()->object().transform.position()), 3.5f);
  EXPECT_TRUE(thief.find<Unit>()->_Ataka) << "armed";
}

TEST(Worker, BuysWithCoinsOncePerStayAndRefusesRedWithout) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  Worker& worker = *p.find("Worker")->find<Worker>();
  Image& fill = *worker.fillProgress;
  CoinsInformer& coins = *CoinsInformer::instance;
  EXPECT_EQ(worker.count_txt->text, "100");
  // Coins and not dollars: the hero's 60 money plays no part here.
  coins.MoneyUp(40);

  p.place_hero(kWorker);
  p.seconds(1);
  // Half full after one second, so the attempt comes at 2 s; the next check at 2.05 s sees the red
  // of the refusal.
  EXPECT_NEAR(fill.fill_amount, 0.5f, 0.02f);
  p.seconds(1.05f);
  EXPECT_EQ(fill.color, worker.ColorRed) << "40 coins are short of 100";
  EXPECT_EQ(coins.currentMoney, 40);
  p.seconds(1);
  EXPECT_EQ(fill.color, worker.ColorGreen);
  // Now there are exactly 100 coins, but this stay has used up its attempt. The 2.5 s that follow
  // would be long enough for another full ring.
  coins.MoneyUp(60);
  p.seconds(2.5f);
  EXPECT_EQ(coins.currentMoney, 100) << "one attempt per stay";

  p.place_hero(kAway);
  p.frames(2);
  EXPECT_EQ(fill.fill_amount, 0);
  // Leaving has emptied the ring, so the new stay needs its full 2 s again before it buys.
  p.place_hero(kWorker);
  p.seconds(2.1f);
  EXPECT_EQ(coins.currentMoney, 0);
  EXPECT_EQ(coins.money_counter->text, "0");
  EXPECT_TRUE(p.find("Guard")->active_self()) << "its bot is on";
  EXPECT_FALSE(worker.object().active_self());
  EXPECT_FALSE(fill.object().parent()->active_self()) << "the badge goes with it";
}

TEST(Counters, EveryMenuOpeningCountsAcrossLevelReloads) {
  Points p;
  ASSERT_TRUE(p.ok) << p.log();
  // Walks away before closing, so that the point just used cannot open its menu again and add to
  // the counts.
  auto open_and_close = [&](glm::vec3 at, const std::string& close) {
    p.stand_on(at);
    p.place_hero(kAway);
    p.tap(close);
    p.frames(1);
  };
  open_and_close(kAidKit, kHpMenu + "BBB");
  open_and_close(kThiefPoint, kThifMenu + "BBB");
  open_and_close({-3, 0, 2}, "Canvas/UI_Shop(Clone)/SHOP/Frame/Close");
  // From here to the help tap the level is lost and started again, which the second L0_start:0 in
  // the list below confirms. The menu counts must go on to 1 over this reload.
  p.key("C");
  p.tap(combat::kDefeatButton);
  p.frames(4);
  p.tap(combat::kHelp);
  open_and_close(kAidKit, kHpMenu + "BBB");
  open_and_close(kThiefPoint, kThifMenu + "BBB");
  open_and_close({-3, 0, 2}, "Canvas/UI_Shop(Clone)/SHOP/Frame/Close");
  EXPECT_EQ(p.events(), (std::vector<std::string>{"L0_start:0", "Aid-kit:0", "Thief:0", "Shop:0", "Skin:0",
                                                  "L0_start:0", "Aid-kit:1", "Thief:1", "Shop:1", "Skin:1"}));
}

// A menu without a way to close it would leave time stopped for good, so the point has to check
// the template before it pauses, and name the reason in the log.
TEST(AidKit, AMenuThatCouldNotBeClosedIsNotOpened) {
  struct Case {
    const char* menu;  // template name, or "" for none
    const char* said;
  };
  for (const Case& c : {Case{"Banner", "has no close button"}, Case{"", "has no menu template"}}) {
    SCOPED_TRACE(c.said);
    Points p;
    ASSERT_TRUE(p.ok) << p.log();
    Point_Hp& kit = *p.find("AidKit")->find<Point_Hp>();
    kit._pref_menu_Hp = *c.menu ? p.w().find_template(c.menu) : nullptr;
    p.stand_on(kAidKit);
    EXPECT_FALSE(p.paused());
    EXPECT_TRUE(JOY::_->_show);
    EXPECT_EQ(kit.menu(), nullptr);
    // The expected line is put together for each case: "Point_Hp: AidKit: menu Banner has no close
    // button" or "Point_Hp: AidKit: has no menu template".
    EXPECT_NE(p.log().find("Point_Hp: AidKit: " + std::string(*c.menu ? "menu Banner " : "") + c.said),
              std::string::npos)
        << p.log();
  }
}
