// The station use protocol on the real program: test stations and one use kind per shape,
// added to the characters of the production fixture, then frames run and the ring, the
// counter and the transfers watched.
#include "characters/Use.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Fields.h"
#include "production/ItemsScene.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "production/User.h"
#include "production/register_bases.h"

using namespace game;

namespace {

// A station of every shape: a trigger sphere, a hand-over that may take a while, and an
// intake that takes an item off the character after a short wait.
struct Post : eng::Behaviour {
  float _n_radius = 1;
  // Seconds that the hand-over takes. At 0 ie_Hand never waits and finishes within the call that
  // starts it.
  float _n_hand_time = 0;
  int _n_hand = 0;
  int _corr_Hand = 0;
  std::vector<eng::Ref<Stack>> _stack_S;
  eng::Ref<eng::SphereCollider> _Col;

  void awake() override {
    auto* s = object().add<eng::SphereCollider>();
    s->set_trigger(true);
    // The radius is read here once. Changing _n_radius later has no effect, so a case that needs
    // another size sets it on _Col.
    s->set_radius(_n_radius);
    _Col = s;
  }
  eng::Routine ie_Hand() {
    // Holds _corr_Hand at 1 for as long as the routine lives, so a case can see that a hand-over
    // is still under way.
    Corr_Guard<Post> g(this, &Post::_corr_Hand);
    if (_n_hand_time > 0) co_await eng::seconds(_n_hand_time);
    ++_n_hand;
  }
  eng::Routine ie_In(eng::Ref<Unit> u, eng::Ref<Stack> item) {
    co_await eng::seconds(0.1);
    // The character or the item may have been destroyed during the wait, so both are checked again
    // before use. Leaving here changes nothing: the item is taken off the list only after the
    // wait.
    if (!u || !item) co_return;
    std::erase_if(u->_stack_S, [&](auto& r) { return r == item; });
    item->object().set_parent(&object(), true);
    _stack_S.push_back(item);
  }
};

// Fill, then one hand-over, then an after-step. It applies while the character has room on his
// back, and the reach of the station's sphere limits where it fills.
struct User_Post_A : User {
  eng::Ref<Post> _Post;
  void awake() override {
    User::awake();
    _time_use = kUse_Mine.time_use;
  }
  void update() override { find_station(_Post, &User_Post_A::ie_Use); }
  eng::Routine ie_Use(eng::Ref<Post> p) { return run_use_a(p, sphere_reach(p->_Col), kUse_Mine.icon); }

 protected:
  bool condition_holds() override { return stack_room(*_Unit); }
  // Returns an empty routine reference when the station is gone. Otherwise the routine runs on the
  // station, and the use waits for it before calling after_hand_over.
  eng::RoutineRef hand_over() override { return _Post ? _Post->start_routine(_Post->ie_Hand()) : eng::RoutineRef{}; }
  void after_hand_over() override { ++_n_after; }

 public:
  int _n_after = 0;
};

// The unload shape: after the fill it walks the character's stack and starts one intake for each
// item it wants. It applies as long as the list has entries, even if none of them is wanted.
struct User_Post_B : User {
  eng::Ref<Post> _Post;
  bool _b_prune = false;
  void awake() override {
    User::awake();
    _time_use = kUse_Pallet.time_use;
  }
  void update() override { find_station(_Post, &User_Post_B::ie_Use); }
  eng::Routine ie_Use(eng::Ref<Post> p) { return run_use_b(p, sphere_reach(p->_Col), kUse_Pallet.icon); }

 protected:
  bool condition_holds() override { return !_Unit->_stack_S.empty(); }
  // Accepts trash only, so that a detail in the stack shows whether unwanted items are left alone.
  bool wants_item(Stack& s) override { return dynamic_cast<Stack_Trash*>(&s) != nullptr; }
  eng::RoutineRef start_intake(eng::Ref<Stack> item) override {
    return _Post ? _Post->start_routine(_Post->ie_In(_Unit, item)) : eng::RoutineRef{};
  }
  bool prune_missing() const override { return _b_prune; }
};

// Like the first shape it needs room and hands over once, but it passes no reach to the run and
// sets its fill time as each use starts, not in awake.
struct User_Post_C : User {
  eng::Ref<Post> _Post;
  void update() override { find_station(_Post, &User_Post_C::ie_Use); }
  eng::Routine ie_Use(eng::Ref<Post> p) { return run_use_c(p, kUse_Point.icon); }

 protected:
  void use_start() override { _time_use = kUse_Point.time_use; }
  bool condition_holds() override { return stack_room(*_Unit); }
  eng::RoutineRef hand_over() override { return _Post ? _Post->start_routine(_Post->ie_Hand()) : eng::RoutineRef{}; }
};

// The game's own types go in first because the fixture needs them. The names given here are the
// ones the cases pass to add() as strings.
void register_posts(eng::Registry& reg) {
  register_types(reg);
  reg.add<Post>("Post").field("_n_radius", &Post::_n_radius).field("_n_hand_time", &Post::_n_hand_time);
  add_user<User_Post_A>(reg, "User_Post_A");
  add_user<User_Post_B>(reg, "User_Post_B");
  add_user<User_Post_C>(reg, "User_Post_C");
}

struct Stand : prod::Scene {
  Stand() : Scene(&register_posts) {
    // A scene that failed to load has no porter, and the lines below would dereference null. Each
    // case therefore checks ok first and stops there.
    if (!ok) return;
    frames(2);
    // The post stands on the porter's own spot, far from the hero and the lying items.
    post_obj = w().create("Post");
    post_obj->transform.set_position(porter().object().transform.position());
    post = post_obj->add<Post>();
  }
  Unit& porter() { return unit("Porter"); }
  Use& ring() { return *porter()._Use; }
  // Turns the ring's texture offset back into a share of the fill: 0.5 is empty, 1 is full, and
  // 0.75 gives (0.75 - 0.5) * 2 = 0.5.
  float fill() const { return (ring_mat()->texture_offset.y - 0.5f) * 2; }
  eng::MaterialPtr ring_mat() const { return const_cast<Stand*>(this)->ring()._mat_Circ; }
  std::string icon() { return ring()._mat_Icon ? ring()._mat_Icon->texture : ""; }
  // Hands items straight onto the porter's back, bottom first.
  void carry(std::initializer_list<const char*> names) {
    // Bypasses the magnet and its capacity check, so a case can load more than _stack_max. The
    // item joins the list before fn_Stack_Plus is called for it.
    for (const char* n : names) {
      Stack& s = item(n);
      porter()._stack_S.emplace_back(&s);
      porter().fn_Stack_Plus(&s);
    }
  }
  // A plain pointer that does not notice destruction. After the object has been destroyed, ask the
  // reference in post instead.
  eng::GameObject* post_obj = nullptr;
  eng::Ref<Post> post;
};

}  // namespace

// Measures the time from the start of a use to its hand-over. The ring shows for one shape and
// stays hidden for the other, but the fill is readable in both.
TEST(UseShapes, EachShapeFillsForItsTimeThenHandsOver) {
  struct Case {
    const char* kind;
    float time;
    int icon;
    bool ring_shows;
  };
  for (Case c : {Case{"User_Post_A", 1, 7, false}, Case{"User_Post_C", 1.5f, 5, true}}) {
    SCOPED_TRACE(c.kind);
    Stand s;
    ASSERT_TRUE(s.ok) << s.log();
    auto* user = static_cast<User*>(s.porter().object().add(c.kind));
    // The use starts in the first frame and hands over in the frame after its last fill.
    int want = static_cast<int>(std::lround(c.time / s.dt())) + 1;
    // For 1 s at 60 frames per second want is 61 and half is 30, a fill of 30 / 60 = 0.5. For 1.5
    // s they are 91 and 45, again 0.5.
    int half = want / 2;
    s.frames(half);
    EXPECT_EQ(s.porter()._kol_corr_Use, 1);
    EXPECT_EQ(s.icon(), "i" + std::to_string(c.icon) + ".png");
    EXPECT_EQ(s.ring().object().active_self(), c.ring_shows);
    EXPECT_NEAR(s.fill(), half * s.dt() / c.time, 0.01f);
    int at = half;
    // Steps frame by frame to find the exact frame of the hand-over. The limit ends the loop if it
    // never comes, and the count check below then fails.
    while (s.post->_n_hand == 0 && at < 3 * want) {
      s.frames(1);
      ++at;
    }
    EXPECT_NEAR(at, want, 1);
    EXPECT_FALSE(s.ring().object().active_self());
    EXPECT_FLOAT_EQ(user->_time_use, c.time);
    s.frames(want + 1);
    EXPECT_EQ(s.post->_n_hand, 2) << "standing at the station repeats the use";
  }
}

TEST(UseShapes, AHandOverThatWaitsKeepsTheCharacterBusy) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  s.post->_n_hand_time = 0.5f;
  auto* user = s.porter().object().add<User_Post_A>();
  // Set after add(), because awake would overwrite it. With no fill time the hand-over already
  // runs after the first frame.
  user->_time_use = 0;
  s.frames(1);
  EXPECT_EQ(s.post->_corr_Hand, 1);
  EXPECT_EQ(user->_n_after, 0);
  // Stops about 3 frames before the 0.5 s hand-over ends; the next 6 frames cross that end. A
  // second hand-over would need another half second, so the counts stay at 1.
  s.frames(static_cast<int>(0.5f / s.dt()) - 3);
  EXPECT_EQ(s.porter()._kol_corr_Use, 1) << "busy while the station's routine runs";
  s.frames(6);
  EXPECT_EQ(s.post->_n_hand, 1);
  EXPECT_EQ(user->_n_after, 1) << "the after-step waits for the station";
}

TEST(UseShapes, AnUnloadSendsWantedItemsTopFirstAndLeavesTheRest) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  Stack* low = &s.item("Trash0");
  Stack* detail = &s.item("Detail");
  Stack* top = &s.item("Trash1");
  s.porter()._stack_max = 3;
  s.carry({"Trash0", "Detail", "Trash1"});
  s.porter().object().add<User_Post_B>();
  // The tiny subtraction keeps rounding noise from adding a frame: 30.00001 should give 30, not
  // 31.
  int fills = static_cast<int>(std::ceil(0.5f / s.dt() - 1e-3f));
  s.frames(fills - 1);
  EXPECT_TRUE(s.post->_stack_S.empty());
  EXPECT_FALSE(s.ring().object().active_self());
  s.frames(fills + 30);
  ASSERT_EQ(s.post->_stack_S.size(), 2u);
  EXPECT_EQ(s.post->_stack_S[0].get(), top) << "the upper one first";
  EXPECT_EQ(s.post->_stack_S[1].get(), low);
  ASSERT_EQ(s.porter()._stack_S.size(), 1u);
  EXPECT_EQ(s.porter()._stack_S[0].get(), detail);
}

// Destroying the middle item leaves an empty entry between two pieces of trash. Both must still be
// sent; the entry itself stays in the list unless prune_missing says otherwise, hence 1 or 0 left.
TEST(UseShapes, AnUnloadWalkSkipsOrPrunesMissingEntries) {
  for (bool prune : {false, true}) {
    SCOPED_TRACE(prune);
    Stand s;
    ASSERT_TRUE(s.ok) << s.log();
    eng::GameObject* detail = s.find("Items/Detail");
    s.carry({"Trash0", "Detail", "Trash1"});
    s.w().destroy(detail);
    auto* user = s.porter().object().add<User_Post_B>();
    user->_b_prune = prune;
    s.frames(60);
    EXPECT_EQ(s.post->_stack_S.size(), 2u);
    EXPECT_EQ(s.porter()._stack_S.size(), prune ? 0u : 1u);
  }
}

TEST(UseShapes, NothingToDoCancelsAtOnce) {
  struct Case {
    const char* kind;
    int stack_max;  // the porter carries Trash0
  };
  for (Case c : {Case{"User_Post_A", 1}, Case{"User_Post_C", 1}, Case{"User_Post_B", 5}}) {
    SCOPED_TRACE(c.kind);
    Stand s;
    ASSERT_TRUE(s.ok) << s.log();
    // The two shapes that need room get a back that is full with one item. The unload case gets
    // room for 5 but carries nothing, so its condition fails as well.
    if (c.stack_max == 1) s.carry({"Trash0"});
    s.porter()._stack_max = c.stack_max;
    s.porter().object().add(c.kind);
    // 90 frames last as long as the longest fill, 1.5 s. Checking after each frame also catches a
    // use that starts and is cancelled later.
    for (int i = 0; i < 90; ++i) {
      s.frames(1);
      ASSERT_EQ(s.porter()._kol_corr_Use, 0) << "frame " << i;
      ASSERT_FALSE(s.ring().object().active_self());
    }
    EXPECT_EQ(s.post->_n_hand, 0);
    EXPECT_TRUE(s.post->_stack_S.empty());
  }
}

TEST(UseShapes, TouchingTheSphereOutsideItsReachNeverFills) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  // The sphere and the capsule touch, since 0.3 + 0.51 is more than 0.6, but the centre lies
  // outside the reach of 0.3. Contact alone must not start a fill.
  s.post->_Col->set_radius(0.3f);
  // The use capsule (radius 0.51) reaches the sphere; the character's centre is 0.6 away.
  s.post_obj->transform.set_position(s.porter().object().transform.position() + glm::vec3(0.6f, 0, 0));
  s.porter().object().add<User_Post_A>();
  s.frames(3);
  // Proves that the contact was registered, so the zeros below come from the reach and not from a
  // station that was never noticed.
  ASSERT_FALSE(s.porter()._col_Use_L.empty());
  s.frames(90);
  EXPECT_EQ(s.post->_n_hand, 0);
  EXPECT_EQ(s.porter()._kol_corr_Use, 0);
  EXPECT_FALSE(s.ring().object().active_self());
}

TEST(UseProtocol, OneUseAtATimePerCharacter) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  // Room for 5 and one piece of trash satisfy the conditions of all three shapes at once, so they
  // really compete for the character.
  s.porter()._stack_max = 5;
  s.carry({"Trash0"});
  s.porter().object().add<User_Post_A>();
  s.porter().object().add<User_Post_C>();
  s.porter().object().add<User_Post_B>();
  int most = 0;
  for (int i = 0; i < 240; ++i) {
    s.frames(1);
    most = std::max(most, s.porter()._kol_corr_Use);
  }
  EXPECT_EQ(most, 1);
  int handed = s.post->_n_hand + static_cast<int>(s.post->_stack_S.size());
  EXPECT_GE(handed, 2) << "the uses take turns";
  EXPECT_LE(handed, 5) << "never two at once over 4 s of 1 s or longer uses";
}

TEST(UseProtocol, AStationGoneMidUseEndsItWithTheCounterDown) {
  struct Case {
    const char* kind;
    int after_frames;
  };
  // 20 frames fall within the fills of 60 and 90. For the unload, 33 is just past its 30-frame
  // fill and inside the 0.1 s wait of the intake, before the item leaves the list.
  for (Case c : {Case{"User_Post_A", 20}, Case{"User_Post_C", 20}, Case{"User_Post_B", 33}}) {
    SCOPED_TRACE(c.kind);
    Stand s;
    ASSERT_TRUE(s.ok) << s.log();
    s.porter()._stack_max = 5;
    s.carry({"Trash0", "Trash1"});
    s.porter().object().add(c.kind);
    s.frames(c.after_frames);  // mid-fill, or for the unload mid-intake
    ASSERT_EQ(s.porter()._kol_corr_Use, 1);
    s.w().destroy(s.post_obj);
    s.frames(2);
    EXPECT_EQ(s.porter()._kol_corr_Use, 0);
    EXPECT_FALSE(s.ring().object().active_self());
    EXPECT_EQ(s.porter()._stack_S.size(), 2u) << "nothing was taken";
  }
}

TEST(UseProtocol, ACharacterSwitchedOffMidUseIsFreeAgain) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  s.porter().object().add<User_Post_A>();
  s.frames(10);
  ASSERT_EQ(s.porter()._kol_corr_Use, 1);
  s.porter().object().set_active(false);
  // Read before another frame runs: switching the character off has to release the counter at
  // once, or he would come back busy for good.
  EXPECT_EQ(s.porter()._kol_corr_Use, 0);
  s.porter().object().set_active(true);
  // 80 frames are enough for one complete use of about 61 but not for two, so exactly one
  // hand-over is expected.
  s.frames(80);
  EXPECT_EQ(s.post->_n_hand, 1) << "a fresh use runs once it is back";
}

TEST(UseProtocol, ACharacterGoneMidUseLeavesTheStationWorking) {
  Stand s;
  ASSERT_TRUE(s.ok) << s.log();
  s.carry({"Trash0", "Trash1"});
  s.porter().object().add<User_Post_B>();
  s.frames(33);
  s.w().destroy(&s.porter().object());
  // The intake started on the station outlives the character and wakes up to an empty reference.
  // These frames let it pass that point, and the station must still exist afterwards.
  s.frames(20);
  ASSERT_TRUE(s.post);
  EXPECT_LE(s.post->_stack_S.size(), 1u);
}
