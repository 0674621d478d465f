// The outfit shop played as a player plays it (tests/fixtures/outfits/shop.json: one room, the hub
// with its canvas, the hero in the default suit): taps on the in-game shop button, the tabs, the
// item cards and the buy and close buttons, then what the player sees and what is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "characters/Bot.h"
#include "characters/HERO.h"
#include "characters/Hp.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"
#include "economy/SHOP.h"
#include "flow/PROTO.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Fields.h"
#include "platform/services/Haptics.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "production/Stack.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

const std::string kFixture = std::string(ARCADE_FIXTURES) + "/outfits/shop.json";
// In these paths a segment such as #3 picks a child by its position, while a plain segment goes by
// name. The buttons taken by position therefore depend on the order of children in the fixture's
// canvas.
const std::string kShopButton = "Canvas/#1/#0/#3";
// The shop is a clone made when it opens and gone once it closes, so every path built on this
// prefix resolves only while the shop is open.
const std::string kShop = "Canvas/UI_Shop(Clone)/SHOP/";
const std::string kBuy = kShop + "Frame/BuyPanel/Buy";
const std::string kClose = kShop + "Frame/Close";

std::string tab(int t) { return kShop + "Tabs/#" + std::to_string(t); }
// The list is picked by position and the card by its name, which is the item's number within its
// group: card(1, 2) is the third mask, whether or not the mask tab is showing.
std::string card(int t, int i) {
  return kShop + "Lists/#" + std::to_string(t) + "/Viewport/Content/Items/" + std::to_string(i);
}

// Records, at its own first frame, whether the hero's first frame has come already.
struct StartProbe : Behaviour {
  // Minus one means the probe has not run yet. The value is static and outlives each world, so a
  // test that reads it must reset it before building its game.
  static inline int hero_started = -1;
  // The hero's _Hp being set is taken as the sign that his first frame has run. The chain of
  // checks also gives 0 when he or his Unit is not there yet.
  void start() override { hero_started = HERO::_ && HERO::_->_Unit && HERO::_->_Unit->_Hp ? 1 : 0; }
};

// The scene text names StartProbe as a component type, so each harness here has to register it
// beside the game's own types.
void register_with_probe(Registry& reg) {
  game::register_types(reg);
  reg.add<StartProbe>("StartProbe");
}

struct ShopCase {
  float money = 1000;
  bool hero_first = false;  // the hero's object before GAME in the file: his first frame comes first
  std::string data;         // a prepared data folder (saved progress), or a fresh one
  std::vector<std::string> args;
};

// Inside Play the member of the same name hides this one, so it is for the test bodies: money(299)
// there builds a case, while p.money() reads the account.
ShopCase money(float m) {
  ShopCase o;
  o.money = m;
  return o;
}

// Builds the scene from the fixture in memory, leaving the file untouched. The order of the
// objects decides whose first frame comes first, so the probe and the hero are placed relative to
// each other here.
std::string scene_text(const ShopCase& o) {
  nlohmann::json j = nlohmann::json::parse(test::read_file(kFixture));
  auto& objects = j["objects"];
  // The amount goes into the first component of PROTO, so the fixture must keep the PROTO
  // component at index 0.
  for (auto& obj : objects)
    if (obj["name"] == "PROTO") obj["components"][0]["_many"] = o.money;
  auto at = [&](const std::string& name) {
    return std::find_if(objects.begin(), objects.end(), [&](const nlohmann::json& x) { return x["name"] == name; });
  };
  // The hero is copied before the erase, because erasing from the array invalidates iterators into
  // it. For the same reason GAME is looked up afresh below instead of being remembered.
  nlohmann::json hero = *at("Hero");
  objects.erase(at("Hero"));
  objects.insert(at("GAME") + 1, nlohmann::json::parse(R"({"name": "Probe", "components": [{"type": "StartProbe"}]})"));
  // At the front the hero starts before the probe, which then records 1; at the back he starts
  // after it, and it records 0.
  objects.insert(o.hero_first ? objects.begin() : objects.end(), hero);
  return j.dump();
}

// Taps the in-game shop button, then each path in turn, four frames apart (a tap presses in one
// frame and clicks in the next; the buy panel shows its button one frame after a selection).
std::vector<std::string> with_script(const std::vector<std::string>& taps, std::vector<std::string> args);

// The help screen is tapped away at frame 2 and the shop opened at frame 5, so the first path in
// taps comes at frame 9. Three taps land at 9, 13 and 17. Tests that stop midway count their
// frames against this schedule.
std::string script(const std::vector<std::string>& taps) {
  std::string s = "2 tap Canvas/#0\n5 tap " + kShopButton + "\n";
  for (std::size_t i = 0; i < taps.size(); ++i) s += std::to_string(9 + 4 * i) + " tap " + taps[i] + "\n";
  std::string path = test::temp_dir("outfits-input") + "/input.txt";
  test::write_file(path, s);
  return path;
}

std::vector<std::string> with_script(const std::vector<std::string>& taps, std::vector<std::string> args) {
  // A case's own arguments follow the input script, so a test can add options such as a capture
  // size without losing its taps.
  args.insert(args.begin(), {"--input", script(taps)});
  return args;
}

struct Play : test::Harness {
  // The scene, the probe, the script and the data folder all reach the harness before the first
  // frame. The number of taps is kept so that play() knows how long to run.
  Play(const std::vector<std::string>& taps, ShopCase o = {})
      : Harness(scene_text(o), &register_with_probe, with_script(taps, o.args), o.data), steps(taps.size()) {}
  // Runs until every scripted tap has clicked and its refresh has finished.
  void play() { frames(static_cast<int>(12 + 4 * steps)); }

  // The hero is reached through the game's global, so this needs a world that has already run far
  // enough to set it.
  Unit& hero() { return *HERO::_->_Unit; }
  float money() { return PROTO::_->_many; }
  // Captions are also read from lists whose tab is closed, such as card (2, 0) while the weapons
  // are showing, hence the flag on the search.
  Text& caption(int t, int i) { return *find(card(t, i))->find_in_children<Text>(true); }
  GameObject* bone(Bone b) { return hero()._Animat->bone(b); }
  // Gathers each suit under the hero, not just the one in _Body, so that an old suit left behind
  // after a change shows up as a second entry.
  std::vector<Body*> suits() {
    std::vector<Body*> out;
    hero().object().find_all_in_children(out, true);
    return out;
  }
  bool owns(const std::string& name) { return Dress::owns_outfit(hero(), name); }
  std::size_t steps;
};

const glm::vec4 kGreen{0, 0.8f, 0, 1}, kBlack{0, 0, 0, 1};

}  // namespace

TEST(ShopBuy, EnoughMoneyPaysOnceMarksThePieceWornAndPutsItOn) {
  struct Case {
    int tab, item;
    std::string name;
    float price;
  };
  // One piece of each kind, since each kind changes something different on the hero: the weapon
  // what he holds, the mask his speed, the suit his figure and maximum health. The account starts
  // at 1000, so the shotgun leaves 750, the helmet 700 and the mech suit 550.
  for (const Case& c : {Case{0, 1, "Shotgun", 250}, Case{1, 2, "Mask_Helmet", 300}, Case{2, 2, "Suit_Mech", 450}}) {
    SCOPED_TRACE(c.name);
    Play p({tab(c.tab), card(c.tab, c.item), kBuy});
    ASSERT_TRUE(p.ok) << p.log();
    p.play();
    EXPECT_FLOAT_EQ(p.money(), 1000 - c.price);
    EXPECT_TRUE(p.owns(c.name));
    EXPECT_EQ(p.caption(c.tab, c.item).text, "✓");
    EXPECT_EQ(p.caption(c.tab, c.item).font_size, 92);
    EXPECT_EQ(p.find(kShop + "Frame/Money/Amount")->find<Text>()->text, PROTO::money_text(1000 - c.price));
    EXPECT_EQ(p.w().time.scale, 0) << "the game stays paused while the shop is open";
    EXPECT_FALSE(p.find(kBuy)->active_self()) << "no buy button for the piece now worn";
    Unit& u = p.hero();
    if (c.tab == 0) {
      ASSERT_TRUE(u._Ataka);
      EXPECT_EQ(u._Ataka->object().name, c.name);
      EXPECT_EQ(u._Ataka->object().parent(), p.bone(Bone::RightHand));
    } else if (c.tab == 1) {
      ASSERT_TRUE(u._Mask);
      EXPECT_EQ(u._Mask->object().name, c.name);
      EXPECT_EQ(u._Mask->object().parent(), p.bone(Bone::Head));
      EXPECT_FLOAT_EQ(u._speed, 8);
      // The speed is held twice, on the unit and on its navigation agent, and the agent is what
      // moves him, so both must change.
      EXPECT_FLOAT_EQ(u._Agent->speed(), 8);
    } else {
      ASSERT_EQ(p.suits().size(), 1u) << "the old suit is gone";
      EXPECT_EQ(u._Body->object().name, c.name);
      // The animator sits on the suit's own object, so changing the suit also changes the skeleton
      // that the weapon and mask hang from.
      EXPECT_EQ(&u._Animat->object(), &u._Body->object());
      EXPECT_FLOAT_EQ(u._max_hp, 220);
      EXPECT_FLOAT_EQ(u._all_hp, 100) << "a stronger suit raises only the maximum";
      // The restore test expects the same 2.25 at 220 of 220 health, so this scale follows the
      // maximum and not the health he has left.
      EXPECT_FLOAT_EQ(u._Hp->_trn_Pivot->child(0)->transform.local_scale().x, 2.25f);
      EXPECT_TRUE(u._Hp->_trn_Pivot->active_self()) << "the bar shows the missing health";
    }
    // The preview wears it too.
    std::vector<Dress*> preview;
    SHOP::_->_Animator->object().find_all_in_children(preview, true);
    EXPECT_NE(std::find_if(preview.begin(), preview.end(), [&](Dress* d) { return d->object().name == c.name; }),
              preview.end());
  }
}

TEST(ShopBuy, TooLittleMoneyIsRefusedAndNothingChanges) {
  // 299 is one short of the helmet's 300 and well short of the mech suit's 450. Both refusals
  // happen in one visit, so the second also shows that the first left the shop usable.
  Play p({tab(1), card(1, 2), kBuy, tab(2), card(2, 2), kBuy}, money(299));
  ASSERT_TRUE(p.ok) << p.log();
  p.play();
  EXPECT_FLOAT_EQ(p.money(), 299);
  EXPECT_FALSE(p.hero()._Mask);
  EXPECT_EQ(p.hero()._Body->object().name, "Suit_Worker");
  EXPECT_FLOAT_EQ(p.hero()._max_hp, 100);
  EXPECT_FALSE(p.owns("Mask_Helmet"));
  EXPECT_FALSE(p.owns("Suit_Mech"));
  EXPECT_EQ(p.caption(1, 2).text, "300$");
  EXPECT_EQ(p.caption(1, 2).color, kBlack);
  EXPECT_TRUE(p.find(kBuy)->active_self()) << "the refused piece can still be tried again";
  EXPECT_EQ(p.find(kShop + "Frame/Money/Amount")->find<Text>()->text, "299$");
  EXPECT_FALSE(p.w().haptics->patterns().empty()) << "a refused buy is still felt";
}

TEST(ShopBuy, PriceIsGreenWithExactlyEnoughMoneyAndBlackOneShort) {
  // 250 is exactly the shotgun's price and must count as enough; 249 is the nearest whole amount
  // that must not. No taps are needed, since the shop opens on the weapons.
  for (float m : {250.0f, 249.0f}) {
    SCOPED_TRACE(m);
    Play p({}, money(m));
    ASSERT_TRUE(p.ok) << p.log();
    p.play();
    EXPECT_EQ(p.caption(0, 1).text, "250$");
    EXPECT_EQ(p.caption(0, 1).color, m >= 250 ? kGreen : kBlack);
    EXPECT_EQ(p.caption(0, 2).color, kBlack) << "the 400$ rifle";
    EXPECT_EQ(p.caption(2, 0).text, "✓") << "the suit he wears";
  }
}

TEST(ShopBuy, EquippingAnOwnedPieceIsFreeAndTheBuyButtonSaysEquip) {
  Play p({card(0, 1), kBuy, card(0, 0), kBuy, card(0, 1), kBuy});
  ASSERT_TRUE(p.ok) << p.log();
  // The taps come at frames 9, 13, 17, 21, 25 and 29, so this stops before the last press on the
  // buy button. By then 250 and 100 have been paid, which leaves 650, and the owned shotgun is
  // selected while the pistol is worn.
  p.frames(29);  // the shotgun bought, then the pistol, then the shotgun selected again
  EXPECT_FLOAT_EQ(p.money(), 650);
  EXPECT_EQ(p.hero()._Ataka->object().name, "Pistol");
  EXPECT_EQ(p.caption(0, 1).text, "") << "owned, not worn";
  EXPECT_EQ(p.caption(0, 0).text, "✓");
  EXPECT_EQ(p.find(kBuy)->find_in_children<Text>()->text, "Equip ");
  EXPECT_EQ(p.find(kShop + "Frame/BuyPanel/Name")->find<Text>()->text, "Shotgun");
  EXPECT_EQ(p.find(kShop + "Frame/BuyPanel/Label")->find<Text>()->text, "Distance\nReload");
  // The values are lines matching the label's lines: a distance of 7 and a reload of 1.4.
  EXPECT_EQ(p.find(kShop + "Frame/BuyPanel/Values")->find<Text>()->text, "7\n1.4");

  p.play();
  EXPECT_FLOAT_EQ(p.money(), 650) << "equipping again is free";
  EXPECT_EQ(p.hero()._Ataka->object().name, "Shotgun");
  std::vector<Ataka*> weapons;
  p.hero().object().find_all_in_children(weapons, true);
  // Weapons share one hand, so putting one on has to remove the other; a second entry would mean
  // the pistol is still there.
  EXPECT_EQ(weapons.size(), 1u);
  // Outfits are listed in the order he came by them, each once, and equipping an owned piece again
  // neither adds nor moves an entry.
  EXPECT_EQ(p.hero()._str_dress_S, (std::vector<std::string>{"Suit_Worker", "Shotgun", "Pistol"}));
}

TEST(ShopPause, TimeStopsWhileThePreviewMovesAndClosingRestartsTimeAndSaves) {
  Play p({kClose});
  ASSERT_TRUE(p.ok) << p.log();
  // The shop button is tapped at frame 5 and the close button at 9, so here the shop is open and
  // stays so for the next frame, in which the two animations are compared.
  p.frames(7);
  ASSERT_TRUE(SHOP::_);
  EXPECT_EQ(p.w().time.scale, 0);
  Animator* preview = SHOP::_->_Animator.get();
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->update_on_unscaled_time);
  float preview_t = preview->normalized_time(), hero_t = p.hero()._Animat->normalized_time();
  glm::vec3 hero_at = p.hero().object().transform.position();
  p.frames(1);
  EXPECT_GT(preview->normalized_time(), preview_t) << "the preview runs on real time";
  EXPECT_FLOAT_EQ(p.hero()._Animat->normalized_time(), hero_t) << "the hero's own animation is paused";
  p.frames(8);
  EXPECT_EQ(p.w().time.scale, 1);
  // The global reference reads as empty once the shop object is destroyed, so this and the failed
  // lookup below both show that it is gone and not merely hidden.
  EXPECT_FALSE(SHOP::_);
  EXPECT_EQ(p.find("Canvas/UI_Shop(Clone)"), nullptr);
  EXPECT_EQ(p.hero().object().transform.position(), hero_at);
  // A count of one is the suit he came in. Nothing was bought, so it was closing the shop that
  // stored it.
  EXPECT_EQ(p.w().prefs->get_int("_str_dress_S.Count"), 1);
  EXPECT_EQ(p.w().prefs->get_string("Body"), "Suit_Worker");
}

TEST(ShopPause, ThePreviewKeepsItsPosePhaseWhenRebuilt) {
  Play p({});
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(40);
  // A Ref turns empty when its object is destroyed, which is how the test can tell below that the
  // preview was really rebuilt and not kept.
  Ref<Animator> old = SHOP::_->_Animator;
  float phase = old->normalized_time();
  // The phase must be well away from zero, or a preview that started over would also fall within
  // the 0.03 allowed at the end. That tolerance leaves room for the one frame the new figure has
  // played.
  ASSERT_GT(phase, 0.1f);
  SHOP::_->start_routine(SHOP::_->ie_Update_Text());
  p.frames(1);
  ASSERT_FALSE(old) << "rebuilt";
  ASSERT_TRUE(SHOP::_->_Animator);
  EXPECT_NEAR(SHOP::_->_Animator->normalized_time(), phase, 0.03f);
}

TEST(ShopTabs, OpensOnTheAskedKindAndTabsSwitchTheLists) {
  for (int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    Play p({});
    ASSERT_TRUE(p.ok) << p.log();
    p.frames(3);
    // The suits are asked for directly after three frames, before the scripted button press at
    // frame 5. That branch ends after four frames in all, so the press never comes to open the
    // weapons instead.
    if (kind == 2)
      PROTO::_->fn_ui_Shop(true, 2);  // as the suits' purchase point does
    else
      p.frames(4);  // the in-game shop button
    p.frames(1);
    ASSERT_TRUE(SHOP::_);
    EXPECT_EQ(SHOP::_->_group_Select, kind);
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(p.find(kShop + "Lists/#" + std::to_string(t))->active_self(), t == kind) << t;
      EXPECT_EQ(p.find(tab(t))->find<Image>()->color,
                t == kind ? SHOP::_->_c_Bg_Group : glm::vec4(0.9f, 0.9f, 0.9f, 1));
    }
    EXPECT_EQ(p.find(card(kind, 0))->name, "0");
    EXPECT_EQ(SHOP::_->_type_S[static_cast<std::size_t>(kind)]._but_S.size(), 3u);
  }
}

TEST(ShopPanel, TheWornPieceShowsNoBuyButtonInItsOwnTab) {
  // The suit's tab is tapped again after its card is selected, so the panel must still describe
  // the worn suit, without a buy button, after a return to the tab.
  Play p({tab(2), card(2, 0), tab(2)});
  ASSERT_TRUE(p.ok) << p.log();
  p.play();
  EXPECT_TRUE(p.find(kShop + "Frame/BuyPanel")->active_self());
  EXPECT_FALSE(p.find(kBuy)->active_self());
  EXPECT_EQ(p.find(kShop + "Frame/BuyPanel/Name")->find<Text>()->text, "Worker");
  // A suit's value is its maximum health, the same 100 the hero has in this suit.
  EXPECT_EQ(p.find(kShop + "Frame/BuyPanel/Values")->find<Text>()->text, "100");
}

TEST(ShopSuit, ANewSuitKeepsWeaponMaskAndCarriedItemsInPlaceOnTheNewSkeleton) {
  Play p({card(0, 2), kBuy, tab(1), card(1, 0), kBuy, tab(2), card(2, 1), kBuy});
  ASSERT_TRUE(p.ok) << p.log();
  // The cap's buy button is pressed at frame 25 and clicked in the next, while the tab for the
  // suits waits until 29. The items are thus attached to the old skeleton, with weapon and mask
  // already on it.
  p.frames(27);  // the rifle and the cap are on
  Unit& u = p.hero();
  ASSERT_TRUE(u._Ataka && u._Mask);
  // Two carried items and a pick-up that rides without a slot in the stack.
  std::vector<Ref<GameObject>> items;
  for (int i = 0; i < 3; ++i) {
    GameObject* t = p.w().clone(*p.w().find_template("Trash"), u.object().transform.position(), glm::quat(1, 0, 0, 0));
    Stack* s = t->find<Stack>();
    // The first two are listed in the stack and put on the back. The third is put on the back
    // without being listed, so a suit change that went by the list alone would lose it.
    if (i < 2) u._stack_S.emplace_back(s);
    u.fn_Stack_Plus(s);
    items.emplace_back(t);
  }
  struct Place {
    glm::vec3 p;
    glm::quat r;
  };
  // Places are taken relative to the parent, because the parent bones are replaced with the suit
  // and the figure may be in another pose; what must hold is the offset from the bone.
  auto place = [](GameObject& o) { return Place{o.transform.local_position(), o.transform.local_rotation()}; };
  // And one on its flight to the stack: listed, not yet on the back.
  GameObject* flying = p.w().clone(*p.w().find_template("Trash"), {1, 2, 3}, glm::quat(1, 0, 0, 0));
  // Listed without fn_Stack_Plus, so it has no parent. A suit change that moved each listed item
  // would wrongly pull this one onto the back.
  u._stack_S.emplace_back(flying->find<Stack>());
  Ref<GameObject> in_flight = flying;
  Place gun = place(u._Ataka->object()), mask = place(u._Mask->object());
  std::vector<Place> carried;
  for (auto& i : items) carried.push_back(place(*i));
  Ref<Animator> old_figure = u._Animat;

  p.play();

  ASSERT_FALSE(old_figure) << "the old suit is destroyed";
  ASSERT_EQ(u._Body->object().name, "Suit_Guard");
  ASSERT_EQ(p.suits().size(), 1u);
  auto same = [](GameObject& o, const Place& was) {
    EXPECT_NEAR(glm::distance(o.transform.local_position(), was.p), 0, 1e-4f) << o.name;
    // A rotation and its negated quaternion turn an object the same way, so the absolute value of
    // the dot product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(o.transform.local_rotation(), was.r)), 1, 1e-4f) << o.name;
  };
  EXPECT_EQ(u._Ataka->object().parent(), p.bone(Bone::RightHand));
  same(u._Ataka->object(), gun);
  EXPECT_EQ(u._Mask->object().parent(), p.bone(Bone::Head));
  same(u._Mask->object(), mask);
  EXPECT_FLOAT_EQ(u._speed, 6) << "the cap's speed stays";
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_TRUE(items[i]) << "carried item " << i << " survives";
    EXPECT_EQ(items[i]->parent(), u.back_anchor());
    same(*items[i], carried[i]);
  }
  ASSERT_TRUE(in_flight);
  EXPECT_EQ(in_flight->parent(), nullptr) << "an item in flight is left to its flight";
  EXPECT_NEAR(glm::distance(in_flight->transform.position(), glm::vec3(1, 2, 3)), 0, 1e-4f);
  // The two carried items and the one in flight; the unlisted rider is not added by the change of
  // suit.
  EXPECT_EQ(u._stack_S.size(), 3u);
  // The tool-holding figure follows the new suit and hides its tool.
  EXPECT_EQ(Bot::_->_Ani.get(), u._Animat.get());
  // The tool is the first child of the hand bone and has to stay so, since the weapon hangs from
  // the same bone.
  EXPECT_FALSE(p.bone(Bone::RightHand)->child(0)->active_self());
  EXPECT_EQ(p.bone(Bone::RightHand)->child(0)->name, "Pick");
  EXPECT_FLOAT_EQ(p.money(), 1000 - 400 - 80 - 200);
}

// Saved outfits have to win over the suit in the scene whichever routine runs first. Each order
// gets its own prepared folder, and the probe proves that the order really occurred.
TEST(ShopRestore, EitherFirstFrameOrderEndsInOneRestoredSuitAtFullHealth) {
  for (bool hero_first : {false, true}) {
    SCOPED_TRACE(hero_first ? "the hero's first frame first" : "the room routine's first frame first");
    std::string data = test::temp_dir("outfits-data");
    {
      Log log;
      Prefs prefs(log);
      ASSERT_TRUE(prefs.open(data));
      const std::vector<std::string> owned = {"Suit_Worker", "Suit_Mech", "Rifle", "Mask_Visor"};
      // The owned outfits are stored as a count and then one key per index, from _str_dress_S0 to
      // _str_dress_S3. The worn piece of each kind has a key of its own and must be among the
      // owned names.
      prefs.set_int("_str_dress_S.Count", static_cast<int>(owned.size()));
      for (std::size_t i = 0; i < owned.size(); ++i) prefs.set_string("_str_dress_S" + std::to_string(i), owned[i]);
      prefs.set_string("Body", "Suit_Mech");
      prefs.set_string("Ataka", "Rifle");
      prefs.set_string("Mask", "Mask_Visor");
    }
    StartProbe::hero_started = -1;
    // With an empty account a restore that charged for the pieces could not go unnoticed.
    ShopCase o = money(0);
    o.hero_first = hero_first;
    o.data = data;
    Play p({}, o);
    ASSERT_TRUE(p.ok) << p.log();
    // Three frames cover the first frames and the restore but end before the shop button is tapped
    // at 5, so what is checked owes nothing to the shop.
    p.frames(3);
    EXPECT_EQ(StartProbe::hero_started, hero_first ? 1 : 0) << "the order the case stands for";
    Unit& u = p.hero();
    std::vector<Body*> suits = p.suits();
    ASSERT_EQ(suits.size(), 1u);
    EXPECT_EQ(suits[0], u._Body.get());
    EXPECT_EQ(u._Body->object().name, "Suit_Mech");
    EXPECT_FLOAT_EQ(u._max_hp, 220);
    // Unlike a suit bought during play, which leaves his health at 100, a restored one starts him
    // at its full 220.
    EXPECT_FLOAT_EQ(u._all_hp, 220);
    EXPECT_FALSE(u._Hp->_trn_Pivot->active_self()) << "full health hides the bar";
    EXPECT_FLOAT_EQ(u._Hp->_trn_Pivot->child(0)->transform.local_scale().x, 2.25f);
    EXPECT_EQ(u._Ataka->object().name, "Rifle");
    EXPECT_EQ(u._Ataka->object().parent(), p.bone(Bone::RightHand));
    EXPECT_EQ(u._Mask->object().name, "Mask_Visor");
    EXPECT_FLOAT_EQ(u._Agent->speed(), 7);
    EXPECT_FLOAT_EQ(p.money(), 0) << "restoring charges nothing";
    EXPECT_EQ(Bot::_->_Ani.get(), u._Animat.get());
    std::filesystem::remove_all(data);
  }
}

TEST(ShopData, TheCatalogueListsEveryGroupInOrderAndABrokenShopIsLoggedNotOpened) {
  {
    Play p({});
    ASSERT_TRUE(p.ok) << p.log();
    // Weapons, masks and suits follow each other, three of each, so a piece stands at 3 * tab +
    // item: the visor, item 1 of tab 1, is at index 4, which the speed check below relies on.
    EXPECT_EQ(PROTO::_->_dress_name_S,
              (std::vector<std::string>{"Pistol", "Shotgun", "Rifle", "Mask_Cap", "Mask_Visor", "Mask_Helmet",
                                        "Suit_Worker", "Suit_Guard", "Suit_Mech"}));
    ASSERT_EQ(PROTO::_->_dress_pref_S.size(), 9u);
    EXPECT_EQ(PROTO::_->_dress_pref_S[4]->find<Mask>()->_speed, 7);
  }
  nlohmann::json j = nlohmann::json::parse(scene_text({}));
  for (auto& obj : j["objects"])
    if (obj["name"] == "PROTO") {
      // Banner stands in as a shop template without a SHOP component, and the catalogue's source
      // is removed as well, so one run covers both messages.
      obj["components"][0]["_pref_ui_Shop"] = {{"template", "Banner"}};
      obj["components"][0].erase("_pref_Shop");
    }
  // The harness is built directly because Play makes its scene from a ShopCase, which has no way
  // to express this damage.
  test::Harness h(j.dump(), &register_with_probe, {"--input", script({})});
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(10);
  EXPECT_TRUE(PROTO::_->_dress_name_S.empty());
  EXPECT_NE(h.log().find("_pref_Shop is not set; the outfit catalogue is empty"), std::string::npos) << h.log();
  EXPECT_NE(h.log().find("holds no SHOP; no shop"), std::string::npos) << h.log();
  // The clone must not be left on the canvas, and time must keep running: a pause without a shop
  // would leave no close button to end it.
  EXPECT_EQ(h.find("Canvas/Banner(Clone)"), nullptr);
  EXPECT_EQ(h.w().time.scale, 1);
}

TEST(ShopLook, TheHeroPreviewAndThePiecesAreDrawnOnTheirCards) {
  std::string cap = test::temp_dir("outfits-look");
  ShopCase o;
  // The size is fixed because the pixel arithmetic below counts on 360 by 740. The capture
  // interval is far longer than the 12 frames played; the test reads the picture itself.
  o.args = {"--size", "360x740", "--capture", cap, "--capture-every", "1000000"};
  Play p({}, o);
  ASSERT_TRUE(p.ok) << p.log();
  p.play();
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(p.w().render->read_pixels(px)) << p.log();
  // Dark pixels (the figure's trousers and shoes, the guns' metal) in the light middle of a card,
  // away from its rounded corners.
  auto dark_share = [&](const std::string& path) {
    // The rectangle holds x and y, then width in z and height in w. A tenth is cut off above and
    // below and a fifth at each side.
    glm::vec4 r = p.find(path)->find<RectTransform>()->screen_rect();
    int dark = 0, all = 0;
    for (int y = static_cast<int>(r.y + 0.1f * r.w); y < static_cast<int>(r.y + 0.9f * r.w); ++y)
      for (int x = static_cast<int>(r.x + 0.2f * r.z); x < static_cast<int>(r.x + 0.8f * r.z); ++x, ++all) {
        // The rows are read bottom up, so the height is flipped: y = 0 is row 739. With four bytes
        // to a pixel, the point (10, 0) starts at byte (739 * 360 + 10) * 4 = 1064200.
        const std::uint8_t* c = &px[(static_cast<std::size_t>(739 - y) * 360 + static_cast<std::size_t>(x)) * 4];
        dark += c[0] < 90 && c[1] < 90 && c[2] < 120;
      }
    // The guard keeps an empty rectangle from dividing by zero; it gives a share of 0, which fails
    // the checks below.
    return static_cast<double>(dark) / std::max(all, 1);
  };
  EXPECT_GT(dark_share(kShop + "Frame/Hero"), 0.02) << "the preview figure";
  for (int i = 0; i < 3; ++i) EXPECT_GT(dark_share(card(0, i)), 0.01) << "gun " << i;
  std::filesystem::remove_all(cap);
}
