// Automatic fire, projectiles and death, played on the combat fixtures (see
// tests/fixtures/combat/make_fixtures.py): the unarmed hero among armed enemies loses the level and
// gets it back from the defeat screen; an armed shooter among dummies shows whom a weapon picks,
// how a volley spreads and what a hit and a death do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/Hp.h"
#include "economy/Ataka.h"
#include "economy/Out.h"
#include "economy/PlayCombat.h"
#include "economy/Thif.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "production/ItemPlace.h"
#include "production/Stack.h"

using namespace eng;
using namespace game;
using combat::Game;
using combat::Play;

namespace {

// Loads the sight scene directly, without the start scene. The helpers look objects up by name and
// dereference the result, so they may be called only while the named object and the shooter exist.
struct Sight : Play {
  Sight() : Play(combat::kDir + "sight.json") {}
  // Starts play: the help screen goes, and the weapon's first search comes in the next frame.
  void enter() {
    frames(2);
    tap(combat::kHelp);
  }
  Unit& unit(const std::string& name) { return *find(name)->find<Unit>(); }
  Ataka& gun() { return *unit("Shooter")._Ataka; }
  // Unit direction from the shooter along the floor. Height is dropped before normalizing, so a
  // projectile that matches it closely must also fly level.
  glm::vec3 to(const std::string& name) {
    glm::vec3 d = find(name)->transform.position() - find("Shooter")->transform.position();
    d.y = 0;
    return glm::normalize(d);
  }
  // Squared distance, height included, because _min_dist is compared with it and holds a square
  // too.
  float dist2(const std::string& name) {
    glm::vec3 d = find(name)->transform.position() - find("Shooter")->transform.position();
    return glm::dot(d, d);
  }
  // Runs until the shooter's next volley is out and returns its projectiles.
  std::vector<GameObject*> next_shots() {
    // Remembers the projectiles already in the air, so that only new ones count. The wait ends in
    // the first frame that brings any, which keeps a volley together and each projectile listed
    // once. After 3 s without a shot the result is empty, so callers check the size before they
    // index.
    std::vector<GameObject*> before = named("Bullet(Clone)");
    std::vector<GameObject*> out;
    until(
        [&] {
          for (GameObject* b : named("Bullet(Clone)"))
            if (std::find(before.begin(), before.end(), b) == before.end()) out.push_back(b);
          return !out.empty();
        },
        3);
    return out;
  }
  std::vector<glm::vec3> next_volley() {
    std::vector<glm::vec3> out;
    for (GameObject* b : next_shots()) out.push_back(glm::normalize(b->find<Rigidbody>()->velocity()));
    return out;
  }
};

// Signed angle about the vertical axis, positive from +z towards +x: from (0,0,1) to (1,0,0) the
// first argument is 1 and the dot product 0, which gives 90 degrees. Both vectors should be level,
// since the dot product also takes in y.
float yaw_between(glm::vec3 from, glm::vec3 to) {
  return glm::degrees(std::atan2(from.z * to.x - from.x * to.z, glm::dot(from, to)));
}

}  // namespace

TEST(Defeat, UnarmedHeroAmongArmedEnemiesLosesAndTheButtonReloadsTheLevel) {
  Game g("arena.json");
  ASSERT_TRUE(g.ok) << g.log();
  g.enter();
  ASSERT_NE(g.hero(), nullptr);
  EXPECT_EQ(g.events(), std::vector<std::string>{"L0_start:0"});

  // The hero starts with 100, so the first frame below that is the first hit.
  bool hit = g.until([&] { return g.hero()->_all_hp < 100; }, 5);
  ASSERT_TRUE(hit) << g.log();
  for (GameObject* b : g.named("Bullet(Clone)")) EXPECT_EQ(b->layer(), 9) << "team 1 fires on layer 9";
  EXPECT_TRUE(g.hero()->_Hp->_trn_Pivot->active_self()) << "a hurt character shows its bar";

  // From here on hero() returns null, so nothing may be read through it until the level has been
  // loaded again.
  ASSERT_TRUE(g.until([&] { return PROTO::_->_ui_Los->active_self(); }, 20)) << g.log();
  EXPECT_FALSE(PROTO::_->_ui_Game->active_self());
  EXPECT_FALSE(HERO::_) << "the hero's object is gone";
  std::vector<GameObject*> bodies = g.named("Suit_Worker");
  ASSERT_EQ(bodies.size(), 1u) << "his figure lies apart from him";
  // The figure hangs under the GAME object, which is why it outlives the destruction of the hero's
  // own object.
  EXPECT_EQ(bodies[0]->parent(), &GAME::_->object());
  EXPECT_EQ(bodies[0]->find<Animator>()->current_state(0), "Dead");

  // 2.1 s is 126 frames, six more than the 120 the body stays.
  g.seconds(2.1f);
  EXPECT_EQ(g.count_named("Suit_Worker"), 0) << "the body goes after 2 s";
  EXPECT_EQ(g.count_named("Bullet(Clone)"), 0) << "with the hero gone nobody fires";
  // The list is unchanged: a defeat sends no event of its own. The second start below comes from
  // the reload.
  EXPECT_EQ(g.events(), std::vector<std::string>{"L0_start:0"});

  g.tap(combat::kDefeatButton);
  // The start event is already sent after these two frames, but the new hero is looked for only
  // after two more, when the level has been loaded.
  g.frames(2);
  EXPECT_EQ(g.events(), (std::vector<std::string>{"L0_start:0", "L0_start:0"}));
  EXPECT_EQ(ALL::_->_game_mode, "");
  g.frames(2);
  ASSERT_NE(g.hero(), nullptr) << "the level is loaded again";
  EXPECT_EQ(g.hero()->_all_hp, 100);
  EXPECT_TRUE(PROTO::_->_ui_Help->active_self());
}

TEST(Sight, TheNearestVisibleEnemyIsTheTargetAndTheAimFollowsIt) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  s.enter();
  // Hidden is nearest but behind a wall, Mate is of the shooter's own team, Out is beyond reach.
  EXPECT_FLOAT_EQ(s.gun()._min_dist, s.dist2("Mid"));
  std::vector<glm::vec3> shots = s.next_volley();
  ASSERT_EQ(shots.size(), 1u);
  // A dot product of 0.9999 leaves less than one degree between the shot and the line to the
  // target.
  EXPECT_GT(glm::dot(shots[0], s.to("Mid")), 0.9999f);
  EXPECT_EQ(s.named("Bullet(Clone)")[0]->layer(), 8) << "team 0 fires on layer 8";

  // With 10000 health each, a hit of 10 leaves a mark without killing anybody, so the targets stay
  // in place for the checks that follow.
  ASSERT_TRUE(s.until([&] { return s.unit("Mid")._all_hp < 10000; }, 3)) << s.log();
  for (const char* other : {"Hidden", "Mate", "Far", "Out"}) EXPECT_EQ(s.unit(other)._all_hp, 10000) << other;

  // Turned to the target: the whole body by its yaw only, the chest along the aim.
  s.seconds(0.5f);
  Transform& me = s.find("Shooter")->transform;
  EXPECT_NEAR(yaw_between(me.forward(), s.to("Mid")), 0, 2);
  EXPECT_NEAR(me.euler().x, 0, 1e-3f);
  EXPECT_NEAR(me.euler().z, 0, 1e-3f);
  // The chest may also tilt up or down with the aim, so its forward is flattened before it is
  // compared with the level direction.
  glm::vec3 chest = s.unit("Shooter")._Animat->bone(Bone::Chest)->transform.forward();
  EXPECT_GT(glm::dot(glm::normalize(glm::vec3(chest.x, 0, chest.z)), s.to("Mid")), 0.99f);
}

TEST(Sight, ATargetGoneDuringTheReloadKeepsTheAimUntilTheNextSearch) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  // The weapon is set up under its scene path before play starts; later it hangs in the shooter's
  // right hand and is reached through gun(). A reload of 1 s makes the half second waited below
  // end before the next search.
  s.find("Shooter/Pistol")->find<Ataka>()->_reload = 1;
  s.enter();
  s.next_volley();
  glm::vec3 aim = s.gun()._v_Body;
  // Taken before the destroy, because dist2 needs the object to exist.
  float to_mid = s.dist2("Mid");
  s.w().destroy(s.find("Mid"));
  s.seconds(0.5f);
  EXPECT_EQ(s.gun()._v_Body, aim);
  EXPECT_FLOAT_EQ(s.gun()._min_dist, to_mid) << "kept until the next search";
  std::vector<glm::vec3> shots = s.next_volley();
  EXPECT_FLOAT_EQ(s.gun()._min_dist, s.dist2("Far"));
  EXPECT_GT(glm::dot(shots.back(), s.to("Far")), 0.9999f);
}

TEST(Volley, ProjectilesSpreadEvenlyAboutTheAim) {
  struct Case {
    int count;
    std::vector<float> angles;
  };
  // Neighbours are 15 degrees apart and the fan is centred on the aim: projectile i of n flies at
  // (i - (n - 1) / 2) * 15, so two go to -7.5 and 7.5 and no one flies straight ahead.
  for (const Case& c : {Case{1, {0}}, Case{2, {-7.5f, 7.5f}}, Case{3, {-15, 0, 15}}}) {
    SCOPED_TRACE(c.count);
    // Each case gets a fresh scene, since the count must be set before the first volley.
    Sight s;
    ASSERT_TRUE(s.ok) << s.log();
    s.find("Shooter/Pistol")->find<Ataka>()->_count = c.count;
    s.enter();
    std::vector<glm::vec3> shots = s.next_volley();
    ASSERT_EQ(shots.size(), c.angles.size());
    std::vector<float> got;
    for (glm::vec3 d : shots) got.push_back(yaw_between(s.to("Mid"), d));
    // Sorted, so the order in which the weapon creates its projectiles does not matter.
    std::sort(got.begin(), got.end());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.angles[i], 0.05f);
  }
}

TEST(Hit, AHitTakesHealthFlashesAndDropsWhatTheCharacterCarries) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  Unit& mid = s.unit("Mid");
  mid._stack_max = 3;
  s.enter();
  GameObject* crate =
      s.w().clone(*s.w().find_template("Trash"), mid.object().transform.position(), glm::quat(1, 0, 0, 0));
  Ref<Stack> item = crate->find<Stack>();
  // The item is entered in the list as well as handed to fn_Stack_Plus, so that Mid really has a
  // load to lose when the hit comes.
  mid._stack_S.emplace_back(item);
  mid.fn_Stack_Plus(item.get());
  // The wait looks at the health after every frame and stops at the first loss, so exactly one hit
  // of 10 is counted and the flash has only just begun.
  ASSERT_TRUE(s.until([&] { return mid._all_hp < 10000; }, 3));
  EXPECT_EQ(mid._all_hp, 10000 - 10);
  EXPECT_EQ(mid._corr_Color, 1) << "the flash runs";
  EXPECT_TRUE(mid._Hp->_trn_Pivot->active_self());
  EXPECT_TRUE(mid._stack_S.empty()) << "the load is dropped";
  EXPECT_EQ(item->object().parent(), nullptr);
  s.seconds(0.15f);
  EXPECT_EQ(mid._corr_Color, 0) << "the flash lasts 0.1 s";
  // The dropped item comes down on the floor and stays there, where a magnet can find it again.
  s.seconds(3);
  float lying = item->object().transform.position().y;
  EXPECT_GT(lying, 0.0f);
  EXPECT_LT(lying, 0.5f);
  // One more second at the same height, within a centimetre, tells an item at rest from one still
  // falling.
  s.seconds(1);
  EXPECT_NEAR(item->object().transform.position().y, lying, 0.01f);
}

TEST(Death, AVolleyLandingInOneStepKillsOnceAndDropsTheLootOnce) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  Ataka& gun = *s.find("Shooter/Pistol")->find<Ataka>();
  gun._count = 3;
  gun._angle = 0;  // three projectiles on one path: they land in the same physics step
  Unit& mid = s.unit("Mid");
  mid._pref_Item_S = {s.w().find_template("Dollar")};
  s.enter();
  // Less than one hit of 10, so each of the three projectiles would kill alone. A death handled
  // twice would show as a second dollar or a second body.
  mid._all_hp = 5;
  bool died = s.until([&] { return s.find("Mid") == nullptr; }, 3);
  // The message is evaluated only when the wait has failed, that is, while Mid still exists; after
  // his death the reference must not be used.
  ASSERT_TRUE(died) << mid._all_hp << " " << s.count_named("Bullet(Clone)") << s.log();
  EXPECT_EQ(s.count_named("Dollar(Clone)"), 1);
  std::vector<GameObject*> bodies = s.named("MidSuit");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->find<Animator>()->current_state(0), "Dead");
  // The upper layers must weigh nothing, or their walking and aiming poses would blend over the
  // Dead state of layer 0.
  for (int layer : {1, 2, 3}) EXPECT_EQ(bodies[0]->find<Animator>()->layer_weight(layer), 0) << layer;
  s.seconds(0.6f);
  EXPECT_FLOAT_EQ(gun._min_dist, s.dist2("Far")) << "the next search takes the next one";
}

TEST(Death, AShooterGoneMidFlightLeavesItsShotsFlyingAndHurting) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  s.enter();
  std::vector<GameObject*> shots = s.next_shots();
  ASSERT_EQ(shots.size(), 1u);
  // A Ref turns false when its object is destroyed, so it can tell that the projectile lives on
  // while its own link to the weapon has emptied.
  Ref<Out> shot = shots[0]->find<Out>();
  s.w().destroy(s.find("Shooter"));
  s.frames(1);
  ASSERT_TRUE(shot);
  EXPECT_FALSE(shot->_Ataka);
  ASSERT_TRUE(s.until([&] { return s.unit("Mid")._all_hp < 10000; }, 2));
}

TEST(Reload, ZeroFiresOneVolleyAFrameAndSaysSoOnce) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  s.find("Shooter/Pistol")->find<Ataka>()->_reload = 0;
  s.enter();
  s.next_volley();
  // The count must grow by exactly one a frame, which also needs the first projectiles to be still
  // in flight during these five frames.
  int before = s.count_named("Bullet(Clone)");
  for (int i = 1; i <= 5; ++i) {
    s.frames(1);
    EXPECT_EQ(s.count_named("Bullet(Clone)"), before + i);
  }
  std::string log = s.log();
  std::size_t at = log.find("/RightHand/Pistol: _reload 0");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("/RightHand/Pistol: _reload 0", at + 1), std::string::npos) << "said once";
}

TEST(HeroGone, NothingThatFollowsHimStepsUntilTheReload) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  s.enter();
  // Read before the destroy. The pile and the worker point are placed on this spot, where a hero
  // still standing there would set them off.
  glm::vec3 last = s.hero()->object().transform.position();
  s.w().destroy(&s.hero()->object());
  s.frames(1);
  GameObject* thief =
      s.w().clone(*s.w().find_template("Thief"), {-12, 0, -12}, glm::quat(1, 0, 0, 0), &GAME::_->object());
  thief->find<Thif>()->fn_();
  GameObject* pile = s.w().clone(*s.w().find_template("RewardPile"), last, glm::quat(1, 0, 0, 0), &GAME::_->object());
  pile->find<ItemPlace>()->count = 3;
  s.w().clone(*s.w().find_template("WorkerPoint"), last, glm::quat(1, 0, 0, 0), &GAME::_->object());
  s.seconds(1.5f);
  EXPECT_EQ(pile->find<ItemPlace>()->count, 3) << "nobody collects";
  EXPECT_LT(glm::distance(thief->transform.position(), glm::vec3(-12, 0, -12)), 0.5f)
      << "the thief has nobody to follow";
}

TEST(Aim, BackingAwayFromTheTargetPlaysTheBackwardLayerAndFacesTheTarget) {
  Sight s;
  ASSERT_TRUE(s.ok) << s.log();
  // Mid alone, so the target stays the same while the shooter walks.
  for (const char* other : {"Hidden", "Far", "Out"}) s.w().destroy(s.find(other));
  s.enter();
  s.next_volley();
  Unit& me = s.unit("Shooter");
  // Kept for both walks: the first goes 3 units along it, away from Mid, the second 3 units
  // against it, so only the direction relative to the aim changes.
  glm::vec3 away = -s.to("Mid");
  me._Agent->set_destination(me.object().transform.position() + away * 3.0f);
  s.seconds(0.4f);
  glm::vec3 v = me._Agent->velocity();
  ASSERT_GT(glm::length(v), 0.5f) << "walking";
  EXPECT_GT(me._Animat->layer_weight(2), 0.9f);
  EXPECT_LT(me._Animat->layer_weight(1), 0.1f);
  // -0.98 means that the body faces within about 12 degrees of straight against its movement.
  EXPECT_LT(glm::dot(me.object().transform.forward(), glm::normalize(v)), -0.98f) << "hips turned round";

  me._Agent->set_destination(me.object().transform.position() - away * 3.0f);
  s.seconds(0.4f);
  EXPECT_GT(me._Animat->layer_weight(1), 0.9f) << "walking towards the aim plays the forward layer";
  EXPECT_LT(me._Animat->layer_weight(2), 0.1f);
}
