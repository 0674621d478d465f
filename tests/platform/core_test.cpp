// The engine's own contracts: lifecycle order, routines and their waits, clone, destroy and
// safe references, as a scene file and frames see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Fields.h"
#include "platform/time/Routine.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// One list shared by every Recorder and by Waiter::fn_Mark, so the order of calls across objects
// can be compared as a whole. A test that reads it clears it before building its Harness, not
// after: awake and enable are written while the scene is being made, and a later clear would lose
// them.
std::vector<std::string> journal;

// Writes "tag:moment" for each call the world makes, so a missing, doubled or misplaced call shows
// up as a different list. Two recorders in one scene need different tags to be told apart.
struct Recorder : Behaviour {
  std::string tag = "r";
  bool hide_on_awake = false;
  void awake() override {
    journal.push_back(tag + ":awake");
    // Switches the object off from inside its own awake, before its on_enable has had a turn. The
    // world must look at the active state again after awake returns.
    if (hide_on_awake) object().set_active(false);
  }
  void on_enable() override { journal.push_back(tag + ":enable"); }
  void on_disable() override { journal.push_back(tag + ":disable"); }
  void start() override {
    journal.push_back(tag + ":start");
    // Pushed after the start entry and started from start, not awake, so a behaviour that never
    // starts never writes an eof entry either.
    start_routine(ie_End());
  }
  void update() override { journal.push_back(tag + ":update"); }
  void late_update() override { journal.push_back(tag + ":late"); }
  void on_destroy() override { journal.push_back(tag + ":destroy"); }
  // Waits before it writes, so starting it adds nothing to the journal at once and each frame then
  // gives one entry, after the late updates. The loop has no exit of its own: it ends with its
  // object.
  Routine ie_End() {
    for (;;) {
      co_await end_of_frame();
      journal.push_back(tag + ":eof");
    }
  }
};

// Has its calls only through the kind it comes from, or only one call of its own: the world,
// which passes by the calls a kind lacks, must still make each of these.
struct Heir : Recorder {};
struct Stepper : Behaviour {
  int fixed = 0;
  void fixed_update() override { ++fixed; }
};

// Holds one field of each sort that clone has to treat differently: references, which may point
// inside the copied tree, and a plain number and a list, which are copied by value.
struct Linker : Behaviour {
  Ref<GameObject> _trn_Target;
  Ref<Recorder> _rec;
  int _n_count = 0;
  std::vector<float> _n_list;
};

// Routines that leave a trace only in counters and flags, so a test can tell how far each one got
// after a known number of frames.
struct Waiter : Behaviour {
  int steps = 0, scaled = 0, unscaled = 0;
  bool after_child = false;
  RoutineRef child;
  void fn_Mark() { journal.push_back("invoked"); }
  // Counts before it waits: starting it makes steps 1 at once, and n frames later it is n + 1.
  Routine ie_Count() {
    for (;;) {
      ++steps;
      co_await next_frame();
    }
  }
  Routine ie_Scaled() {
    co_await seconds(0.5);
    ++scaled;
  }
  Routine ie_Unscaled() {
    co_await unscaled_seconds(0.5);
    ++unscaled;
  }
  Routine ie_Child() { co_await seconds(0.1); }
  // Awaits a routine it has just made, which runs as part of this one. ie_WaitOn instead awaits a
  // handle to a routine started separately, perhaps by another behaviour.
  Routine ie_Parent() {
    co_await ie_Child();
    after_child = true;
  }
  Routine ie_WaitOn(RoutineRef r) {
    co_await r;
    after_child = true;
  }
  // Destroys its own object while running. The first increment still touches this behaviour, so
  // destroy must not free it before the routine next gives up control.
  Routine ie_SelfDestroy() {
    world().destroy(&object());
    ++steps;
    co_await next_frame();
    ++steps;  // never reached: the object is gone by then
  }
  // Has no timed wait at any level, so the whole chain runs to its end within the call that starts
  // it. Depth n makes n + 1 routines, each adding one step once the one inside it has finished.
  Routine ie_Nested(int depth) {
    if (depth > 0) co_await ie_Nested(depth - 1);
    ++steps;
  }
};

// The strings are the names the scenes use for types and fields, and the name invoke looks up. A
// field a scene sets must be listed here for its type, which is why Heir lists tag again.
void register_test_types(Registry& reg) {
  reg.add<Recorder>("Recorder").field("tag", &Recorder::tag).field("hide_on_awake", &Recorder::hide_on_awake);
  reg.add<Linker>("Linker")
      .field("_trn_Target", &Linker::_trn_Target)
      .field("_rec", &Linker::_rec)
      .field("_n_count", &Linker::_n_count)
      .field("_n_list", &Linker::_n_list);
  reg.add<Heir>("Heir").field("tag", &Heir::tag);
  reg.add<Stepper>("Stepper");
  reg.add<Waiter>("Waiter").method("fn_Mark", &Waiter::fn_Mark);
}

// Makes a scene with a single root object. The components and children are pasted in as raw JSON,
// so both must be whole arrays, and the name must need no escaping.
std::string one(const std::string& name, const std::string& comps, const std::string& children = "[]") {
  return R"({"objects": [{"name": ")" + name + R"(", "components": )" + comps + R"(, "children": )" + children + "}]}";
}

}  // namespace

// The first frame makes the start call just before the first update; the second frame has none.
// After destroy, the next frame writes only disable and destroy, with no last update.
TEST(Lifecycle, MomentsRunInFrameOrder) {
  journal.clear();
  test::Harness h(one("A", R"([{"type": "Recorder"}])"), register_test_types);
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable"}));
  h.frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:late", "r:eof",
                                               "r:update", "r:late", "r:eof"}));
  journal.clear();
  h.w().destroy(h.find("A"));
  h.frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:disable", "r:destroy"}));
}

TEST(Lifecycle, InheritedAndSingleCallsAreMade) {
  journal.clear();
  test::Harness h(one("A", R"([{"type": "Heir", "tag": "heir"}, {"type": "Stepper"}])"), register_test_types);
  ASSERT_TRUE(h.ok);
  h.frames(30);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "heir:update"), 30);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "heir:late"), 30);
  // Asks only for more than zero, so the test does not depend on how many fixed steps fall into 30
  // frames.
  EXPECT_GT(h.find("A")->find<Stepper>()->fixed, 0);
}

// The child is not even woken while its parent is off: its awake comes only when the parent is
// switched on. The parent's own awake is not repeated then, and both starts come before either
// update.
TEST(Lifecycle, DeactivatedDuringCreationIsNotEnabled) {
  journal.clear();
  test::Harness h(one("A", R"([{"type": "Recorder", "hide_on_awake": true}])",
                      R"([{"name": "Kid", "components": [{"type": "Recorder", "tag": "kid"}]}])"),
                  register_test_types);
  h.frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:awake"}));
  journal.clear();
  h.find("A")->set_active(true);
  h.frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:enable", "kid:awake", "kid:enable", "r:start", "kid:start",
                                               "r:update", "kid:update", "r:late", "kid:late", "r:eof", "kid:eof"}));
}

TEST(Lifecycle, DisabledBeforeItsStartStartsInItsTurnOnceEnabledAgain) {
  journal.clear();
  test::Harness h(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "tag": "a"}]},
                                  {"name": "C", "components": [{"type": "Recorder", "tag": "c", "hide_on_awake": true}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok);
  // Switched off before the first frame, so A has been enabled but not started. The three frames
  // after this must add nothing for either object.
  h.find("A")->set_active(false);
  h.frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "c:awake", "a:disable"}));
  // C is enabled first, but A was waiting for its start since before: A starts first, once.
  journal.clear();
  h.find("C")->set_active(true);
  h.find("A")->set_active(true);
  h.frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:enable", "a:enable", "a:start", "c:start", "a:update", "c:update",
                                               "a:late", "c:late", "a:eof", "c:eof"}));
  // Gone while it waited: it never starts, and the others go on.
  journal.clear();
  // The copy carries the tag "a" too. The original has already started by now, so any "a:start" in
  // the cleared journal could only come from the copy.
  GameObject* copy = h.w().clone(*h.find("A"));
  copy->set_active(false);
  h.frames(1);
  h.w().destroy(copy);
  h.frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:start"), 0);
  // One frame before the destroy and two after it: C misses none of them while the waiting copy is
  // dropped.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:update"), 3);
}

TEST(Routines, WaitsHonourTheTimeScale) {
  test::Harness h(one("A", R"([{"type": "Waiter"}])"), register_test_types);
  auto* w = h.find("A")->find<Waiter>();
  w->start_routine(w->ie_Count());
  EXPECT_EQ(w->steps, 1) << "the first step runs at once";
  h.w().time.scale = 0;
  w->start_routine(w->ie_Scaled());
  w->start_routine(w->ie_Unscaled());
  h.frames(60);
  // The step made on starting plus one for each of 60 frames: next_frame counts frames and takes
  // no notice of the time scale.
  EXPECT_EQ(w->steps, 61);
  EXPECT_EQ(w->scaled, 0) << "scaled waits stand still at scale 0";
  EXPECT_EQ(w->unscaled, 1);
  h.w().time.scale = 1;
  // The waits in these tests fit frames of 1/60 second: 0.5 seconds is 30 frames, and one more
  // leaves room for rounding in the summed times.
  h.frames(31);
  EXPECT_EQ(w->scaled, 1);
}

TEST(Routines, StoppedDuringATimedWaitNeverRunsAgain) {
  test::Harness h(R"({"objects": [{"name": "A", "components": [{"type": "Waiter"}]},
                                  {"name": "B", "components": [{"type": "Waiter"}]}]})",
                  register_test_types);
  auto* a = h.find("A")->find<Waiter>();
  auto* b = h.find("B")->find<Waiter>();
  // Three timed waits are pending together and two are cut off in different ways: one by
  // stop_routine, two more with the object that owns them. The 45 frames in all go well past the
  // half second at which they would have resumed.
  RoutineRef stopped = a->start_routine(a->ie_Scaled());
  b->start_routine(b->ie_Scaled());
  RoutineRef gone = b->start_routine(b->ie_Unscaled());
  h.frames(5);
  a->stop_routine(stopped);
  h.w().destroy(h.find("B"));
  h.frames(40);
  EXPECT_FALSE(stopped.running());
  EXPECT_FALSE(gone.running());
  EXPECT_EQ(a->scaled, 0) << "a stopped wait stays stopped when its time comes";
  // Another wait that starts later still runs on time.
  a->start_routine(a->ie_Scaled());
  h.frames(31);
  EXPECT_EQ(a->scaled, 1);
}

TEST(Routines, WaitingOnAnotherRoutine) {
  test::Harness h(R"({"objects": [{"name": "A", "components": [{"type": "Waiter"}]},
                                  {"name": "B", "components": [{"type": "Waiter"}]}]})",
                  register_test_types);
  auto* a = h.find("A")->find<Waiter>();
  auto* b = h.find("B")->find<Waiter>();
  a->start_routine(a->ie_Parent());
  // The child waits 0.1 seconds, about 6 frames: the parent must still be held after 5 and be
  // released by 7.
  h.frames(5);
  EXPECT_FALSE(a->after_child);
  h.frames(2);
  EXPECT_TRUE(a->after_child);

  // The awaited routine ends with its object: the waiter goes on rather than hang.
  RoutineRef r = b->start_routine(b->ie_Count());
  a->after_child = false;
  a->start_routine(a->ie_WaitOn(r));
  h.w().destroy(h.find("B"));
  h.frames(2);
  EXPECT_FALSE(r.running());
  EXPECT_TRUE(a->after_child);
}

TEST(Routines, EndWithTheirObjectButNotWithDisabling) {
  test::Harness h(R"({"objects": [{"name": "A", "components": [{"type": "Waiter"}]},
                                  {"name": "B", "components": [{"type": "Waiter"}]}]})",
                  register_test_types);
  auto* a = h.find("A")->find<Waiter>();
  a->start_routine(a->ie_Count());
  // Turns off the behaviour only, while set_active below turns off the whole object. The counter
  // goes from 1 to 4 over three frames in the first case and stands still in the second.
  a->set_enabled(false);
  h.frames(3);
  EXPECT_EQ(a->steps, 4) << "a disabled behaviour keeps its routines";
  h.find("A")->set_active(false);
  h.frames(3);
  EXPECT_EQ(a->steps, 4) << "deactivating ends them";

  auto* b = h.find("B")->find<Waiter>();
  // Runs up to the destroy within this call. Afterwards only the lookup by name is checked, since
  // b points at a behaviour that is gone.
  b->start_routine(b->ie_SelfDestroy());
  h.frames(3);
  EXPECT_EQ(h.find("B"), nullptr);
}

TEST(Routines, DeepChainFinishingTogetherDoesNotOverflow) {
  test::Harness h(one("A", R"([{"type": "Waiter"}])"), register_test_types);
  auto* a = h.find("A")->find<Waiter>();
  // No frame is run before the check, so all 2001 levels must finish inside this call. If each
  // finished level resumed its parent through a nested call, the stack would grow with the depth.
  a->start_routine(a->ie_Nested(2000));
  EXPECT_EQ(a->steps, 2001);
}

TEST(Routines, DelayedCallByName) {
  journal.clear();
  test::Harness h(one("A", R"([{"type": "Waiter"}])"), register_test_types);
  h.find("A")->find<Waiter>()->invoke("fn_Mark", 0.5f);
  // Half a second is 30 frames: nothing may have happened after 29, and the call must have been
  // made once by 31.
  h.frames(29);
  EXPECT_TRUE(journal.empty());
  h.frames(2);
  EXPECT_EQ(journal, std::vector<std::string>{"invoked"});
}

TEST(Objects, CloneCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  // Both references are written as the path of an object; for _rec the loader finds the Recorder
  // on it.
  test::Harness h(one("Src", R"([{"type": "Linker", "_trn_Target": "Src/Child", "_rec": "Src/Child", "_n_count": 7,
                                  "_n_list": [1, 2.5]}])",
                      R"([{"name": "Child", "components": [{"type": "Recorder", "tag": "c"}]}])"),
                  register_test_types);
  ASSERT_TRUE(h.ok);
  GameObject* src = h.find("Src");
  // glm::quat takes w first, so this is the identity rotation.
  GameObject* copy = h.w().clone(*src, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name, "Src(Clone)");
  auto* l = copy->find<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->_n_count, 7);
  EXPECT_EQ(l->_n_list, (std::vector<float>{1, 2.5f}));
  // The child of the copy, not of the source: a reference into the cloned tree must follow it.
  // Otherwise the copy would act on the original's child.
  EXPECT_EQ(l->_trn_Target.get(), copy->child(0));
  EXPECT_EQ(&l->_rec->object(), copy->child(0));
  EXPECT_EQ(copy->transform.position(), glm::vec3(1, 2, 3));

  // Held on the child while the parent is destroyed, so it also shows that children go with it. A
  // delay of 0.25 seconds is 15 frames: alive after 14, gone by 16.
  Ref<GameObject> kid(copy->child(0));
  h.w().destroy(copy, 0.25f);
  h.frames(14);
  EXPECT_TRUE(kid);
  h.frames(2);
  EXPECT_FALSE(kid) << "references test empty once the target is gone";
}

TEST(Objects, DestroyAndReparentWhileWalkingChildren) {
  test::Harness h(one("P", "[]", R"([{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}])"),
                  register_test_types);
  GameObject* p = h.find("P");
  GameObject* other = h.w().create("Other");
  // Walks a copy of the list, since set_parent changes the real one during the loop. The name of
  // "b" is read again after its destroy, so the object must outlast that call.
  for (GameObject* c : std::vector<GameObject*>(p->children())) {
    if (c->name == "b") h.w().destroy(c);
    if (c->name == "c") c->set_parent(other);
  }
  h.frames(1);
  ASSERT_EQ(p->child_count(), 2u);
  EXPECT_EQ(p->child(0)->name, "a");
  EXPECT_EQ(p->child(1)->name, "d");
  EXPECT_EQ(other->child(0)->name, "c");
  EXPECT_EQ(other->child(0)->sibling_index(), 0u);
}

// Items hop between a big holder and stacks all game long; the holder's children keep their
// order and indexes through any run of moves, whichever way they are read.
TEST(Objects, ChildrenKeepTheirOrderThroughManyMoves) {
  test::Harness h(one("P", "[]", "[]"), register_test_types);
  GameObject* p = h.find("P");
  GameObject* stack = h.w().create("Stack");
  std::vector<GameObject*> kept;
  for (int i = 0; i < 100; ++i) {
    GameObject* o = h.w().create("c" + std::to_string(i), p);
    if (i % 3) kept.push_back(o);
  }
  // Moves c0, c3 up to c99, 34 objects, and leaves 66. Each lookup by name reads the child list
  // right after the move before it.
  for (int i = 0; i < 100; i += 3) p->find_child("c" + std::to_string(i))->set_parent(stack);
  ASSERT_EQ(p->child_count(), kept.size());
  EXPECT_EQ(p->children(), kept);
  EXPECT_EQ(p->find_path("#5"), kept[5]);
  EXPECT_EQ(kept[40]->sibling_index(), 40u);
  EXPECT_EQ(stack->child(33)->name, "c99");
  // Moves with no read in between, then a move by index and one back to the end.
  for (int i = 0; i < 60; ++i) kept[static_cast<std::size_t>(i)]->set_parent(stack);
  kept.erase(kept.begin(), kept.begin() + 60);
  // Six children are left here; the last becomes the first, and the rotate makes the same change
  // to the expected list.
  kept.back()->set_sibling_index(0);
  std::rotate(kept.begin(), kept.end() - 1, kept.end());
  // This is c0, the first one moved out. Coming back, it goes to the end and does not regain its
  // old place.
  GameObject* back = stack->child(0);
  back->set_parent(p);
  kept.push_back(back);
  EXPECT_EQ(p->children(), kept);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i]->sibling_index(), i);
  h.w().destroy(kept[2]);
  h.frames(1);
  kept.erase(kept.begin() + 2);
  EXPECT_EQ(p->children(), kept);
}

TEST(Transforms, ZeroVectorsNeverMakeNaN) {
  test::Harness h(one("A", "[]"), register_test_types);
  Transform& t = h.find("A")->transform;
  t.set_euler({0, 90, 0});
  // Looking at its own position gives no direction to turn to, so the rotation must stay as it
  // was: a yaw of 90 degrees, whose forward is +x. The zero scale must not disturb that either.
  t.look_at(t.position());
  t.set_local_scale(glm::vec3(0));
  t.set_position({1, 1, 1});
  glm::vec3 f = t.forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_EQ(safe_normalize(glm::vec3(0)), glm::vec3(0));
  EXPECT_FALSE(std::isnan(t.position().x));
  // The angles must come back as they were given, with 200 not turned into -160.
  glm::vec3 e = quat_to_euler(euler_to_quat({30, 200, 10}));
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
}
