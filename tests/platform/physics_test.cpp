// The physics service as a level designer meets it: bodies falling and resting, trigger and
// collision calls under the common engines' pair rules, the layer matrix, queries and the
// errors a broken scene gets.
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Fields.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// Writes every physics call it hears as "<kind>:<other object's name>".
struct Recorder : Behaviour {
  // te, ts and tx stand for trigger enter, stay and exit, ce and cs for collision enter and stay.
  // The name is that of the object holding the other collider, which may be a child of the body's
  // object. Calls stay in order of arrival, so a test can also check the sequence.
  std::vector<std::string> calls;
  // Set on enter alone: stays leave it, so a test can read the impact's normal and speed long
  // after the body has come to rest.
  Collision last{};
  bool destroy_on_stay = false;
  void on_trigger_enter(Collider& c) override { calls.push_back("te:" + c.object().name); }
  void on_trigger_stay(Collider& c) override {
    calls.push_back("ts:" + c.object().name);
    // The call is recorded before the object asks for its own destruction, from inside the physics
    // callback, which is the case the world has to survive.
    if (destroy_on_stay) world().destroy(&object());
  }
  void on_trigger_exit(Collider& c) override { calls.push_back("tx:" + c.object().name); }
  void on_collision_enter(const Collision& c) override {
    calls.push_back("ce:" + c.collider->object().name);
    last = c;
  }
  void on_collision_stay(const Collision& c) override { calls.push_back("cs:" + c.collider->object().name); }
  // rfind with position 0 matches only at the start of the string, so count("te:") takes in any
  // partner and count("te:Item") just that name.
  long count(const std::string& prefix) const {
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }
};

// Moves its object by a fixed velocity each physics step, as game scripts carry things.
struct Mover : Behaviour {
  // Metres per second. It moves the transform and never the body directly, so physics has to pick
  // the motion up from there.
  glm::vec3 _v{0.0f};
  void fixed_update() override { transform().translate(_v * world().time.dt); }
};

void register_test_types(Registry& reg) {
  reg.add<Recorder>("Recorder").field("destroy_on_stay", &Recorder::destroy_on_stay);
  reg.add<Mover>("Mover").field("_v", &Mover::_v);
}

// The box is 1 m thick and centred at y = -0.5, which puts its top at y = 0: a body's resting
// height is then the distance from its origin down to its lowest point.
const std::string kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "Recorder"}]})";

Recorder& rec(test::Harness& h, const std::string& path) {
  GameObject* o = h.find(path);
  // Throws because a function returning a reference has nothing to return for a missing recorder;
  // gtest reports the exception as a failure of the running test.
  if (!o || !o->find<Recorder>()) throw std::runtime_error("no recorder on " + path);
  return *o->find<Recorder>();
}

}  // namespace

TEST(PhysicsBodies, FixtureBoxesFallAndComeToRestOnTheGround) {
  test::Harness h(std::string(ARCADE_FIXTURES) + "/physics/boxes.json", register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(300);
  // Expected heights of the objects' origins: 0.5 fits a unit box on a floor at y = 0, 1.5 one
  // standing on another, and 0.25 a box half as high.
  struct Rest {
    const char* name;
    float y;
  } rests[] = {{"BoxA", 0.5f}, {"BoxB", 1.5f}, {"BoxC", 0.5f}, {"BoxD", 0.25f}};
  for (auto& r : rests) {
    GameObject* o = h.find(r.name);
    ASSERT_NE(o, nullptr) << r.name;
    EXPECT_NEAR(o->transform.position().y, r.y, 0.06f) << r.name;
    EXPECT_LT(glm::length(o->find<Rigidbody>()->velocity()), 0.05f) << r.name;
  }
  EXPECT_NEAR(h.find("BoxA")->transform.position().x, 0.0f, 0.1f) << "a straight drop stays in place";
}

TEST(PhysicsBodies, ZeroSizedCollidersStillCollide) {
  struct Case {
    const char* dot;  // the falling body's shape
    const char* ground_size;
    // Where the object's origin ends up. The floor's top is at 0 for the 1 m ground and at -0.5
    // for the flat one: a unit box on the flat floor rests at -0.5 + 0.5 = 0, and a point offset
    // by 0.1 leaves its object at -0.1.
    float rest_y;
  } cases[] = {
      {R"({"type": "SphereCollider", "radius": 0})", "[20, 1, 20]", 0},
      {R"({"type": "CapsuleCollider", "radius": 0, "height": 0})", "[20, 1, 20]", 0},
      {R"({"type": "BoxCollider"})", "[20, 0, 20]", 0},  // a flat floor of no thickness at y = -0.5
      {R"({"type": "SphereCollider", "radius": 0, "center": [0, 0.1, 0]})", "[20, 1, 20]", -0.1f},  // a compound part
  };
  for (const Case& c : cases) {
    test::Harness h(std::string(R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider", "size": )") +
                        c.ground_size +
                        R"(, "center": [0, -0.5, 0]}]}, {"name": "Dot", "position": [0, 1, 0], "components": [)" +
                        c.dot + R"(, {"type": "Rigidbody"}, {"type": "Recorder"}]}]})",
                    register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(120);
    EXPECT_NEAR(h.find("Dot")->transform.position().y, c.rest_y, 0.05f) << c.dot << " on " << c.ground_size;
    EXPECT_EQ(rec(h, "Dot").count("ce:Ground"), 1) << c.dot << " on " << c.ground_size;
  }
}

// A carried item: kinematic, its collider off while a script moves it, then let go.
TEST(PhysicsBodies, ACarriedBodyWithItsColliderOffFollowsItsTransformAndLandsWhereLetGo) {
  test::Harness h(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Item", "position": [0, 2, 0], "components": [{"type": "BoxCollider"},
      {"type": "Rigidbody", "is_kinematic": true}, {"type": "Mover", "_v": [2, 0, 0]}, {"type": "Recorder"}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  GameObject& item = *h.find("Item");
  auto& body = *item.find<Rigidbody>();
  auto& box = *item.find<BoxCollider>();
  box.set_enabled(false);
  // Half a second at 2 m/s carries the item about 1 m. With its only collider off the body has no
  // shape to collide with, yet its position must still follow.
  h.frames(30);
  glm::vec3 at = item.transform.position();
  EXPECT_GT(at.x, 0.5f) << "carried along";
  EXPECT_LT(glm::distance(body.position(), at), 1e-4f) << "the body is where its transform is";

  // The order matters: the script stops first, or it would go on carrying the item, and the
  // collider comes back before the body turns dynamic, or it would have nothing to land with.
  item.find<Mover>()->set_enabled(false);
  box.set_enabled(true);
  // No frame runs between switching the collider on and this query, so enabling alone must make it
  // visible at its present place and not where it was switched off.
  auto found = h.w().physics->overlap_sphere(at, 0.1f);
  EXPECT_NE(std::find(found.begin(), found.end(), &box), found.end()) << "found at once where it was let go";
  body.set_kinematic(false);
  h.frames(120);
  EXPECT_NEAR(item.transform.position().y, 0.5f, 0.06f);
  EXPECT_NEAR(item.transform.position().x, at.x, 0.1f);
  EXPECT_EQ(rec(h, "Item").count("ce:Ground"), 1);
}

TEST(PhysicsBodies, ABodySwitchedOffMidFallKeepsItsSpeedForWhenItComesBack) {
  test::Harness h(R"({"objects": [{"name": "Ball", "position": [0, 50, 0],
    "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(30);
  GameObject& ball = *h.find("Ball");
  float falling = ball.find<Rigidbody>()->velocity().y;
  ASSERT_LT(falling, -3.0f);
  ball.set_active(false);
  h.frames(5);
  EXPECT_NEAR(ball.find<Rigidbody>()->velocity().y, falling, 0.2f);
  ball.set_active(true);
  // A frame is 1/60 s and a step 1/50 s, so one frame runs at most one step, worth about 0.2 m/s
  // of gravity. A speed reset to 0 would show clearly against a limit near -4.7.
  h.frames(1);
  EXPECT_LT(ball.find<Rigidbody>()->velocity().y, falling + 0.2f) << "it falls on from that speed";
}

TEST(PhysicsBodies, CollisionCallsCarryTheOtherSideNormalAndImpactSpeed) {
  // The same ball as a body's own shape and as a part on a child (a compound), resting 4 s.
  const char* layouts[] = {
      R"({"name": "Ball", "position": [0, 2, 0], "components": [{"type": "SphereCollider", "radius": 0.5},
         {"type": "Rigidbody"}, {"type": "Recorder"}]})",
      R"({"name": "Ball", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "Recorder"}],
         "children": [{"name": "Part", "position": [0, 0.2, 0], "components": [{"type": "SphereCollider", "radius": 0.5, "center": [0, -0.2, 0]}]}]})",
  };
  // The second layout's child offset of 0.2 and shape centre of -0.2 cancel out, so both balls
  // have their sphere at the body's origin and must give the same numbers.
  for (const char* ball : layouts) {
    test::Harness h(std::string(R"({"objects": [)") + kGround + ", " + ball + "]}", register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    // 240 frames are 200 steps. The fall takes about 0.55 s or 28 steps, which leaves some 170 for
    // stays, so the limit of 150 also requires that a body at rest goes on reporting its contact.
    h.frames(240);
    Recorder& r = rec(h, "Ball");
    Recorder& ground = rec(h, "Ground");
    ASSERT_EQ(r.count("ce:Ground"), 1) << "one enter for a whole rest\n" << ball;
    EXPECT_GT(r.count("cs:Ground"), 150) << ball;
    // No name after the prefix, because in the second layout the ground hears the collider's
    // object, Part, and not Ball.
    EXPECT_EQ(ground.count("ce:"), 1) << ball;
    EXPECT_EQ(r.last.body, nullptr) << "the ground is static";
    EXPECT_EQ(ground.last.body, h.find("Ball")->find<Rigidbody>());
    EXPECT_GT(r.last.normal.y, 0.9f) << "points from the ground towards the ball";
    EXPECT_LT(ground.last.normal.y, -0.9f);
    // Dropped from 1.5 m above resting height: about 5.4 m/s at impact.
    EXPECT_NEAR(r.last.relative_velocity.y, 5.4f, 0.5f) << ball;
    // relative_velocity is the other side's velocity minus the receiver's: 0 - (-5.4) for the
    // ball, -5.4 - 0 for the ground.
    EXPECT_NEAR(ground.last.relative_velocity.y, -5.4f, 0.5f);
    EXPECT_NEAR(h.find("Ball")->transform.position().y, 0.5f, 0.02f) << ball;
  }
}

TEST(PhysicsBodies, ABehaviourAddedToAQuietBodyHearsItsContactsFromThen) {
  // Nothing on the ball hears contacts at first, so they reach nobody; a recorder added while it
  // rests hears the stays from the next step on.
  test::Harness h(
      std::string(R"({"objects": [)") + kGround +
          R"(, {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "SphereCollider", "radius": 0.5},
         {"type": "Rigidbody"}]}]})",
      register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(30);
  EXPECT_GT(rec(h, "Ground").count("cs:Ball"), 10);
  Recorder* r = h.find("Ball")->add<Recorder>();
  h.frames(30);
  EXPECT_GT(r->count("cs:Ground"), 10);
  EXPECT_EQ(r->count("ce:"), 0) << "the touch began before it was there";
}

TEST(PhysicsBodies, VelocityDragAndFreezingActAsTheCommonEnginesDefine) {
  // Angular speed is in degrees: 90 for one second turns the puck by 90. With drag 1 the distance
  // is the sum of 0.02 * 2 / 1.02^k for k = 1 to 50, which is 2 * (1 - 0.3715) = 1.26 m.
  struct Case {
    const char* body;
    float x, speed, turned_y;  // after one second (50 steps)
  } cases[] = {
      {R"("velocity": [2, 0, 0], "angular_velocity": [0, 90, 0], "angular_drag": 0)", 2, 2, 90},
      // Each step divides the velocity by 1 + drag * dt: 2 / 1.02^50 = 0.743 m/s.
      {R"("velocity": [2, 0, 0], "drag": 1)", 1.26f, 0.743f, 0},
      {R"("velocity": [2, 0, 0], "angular_velocity": [0, 90, 0], "freeze_rotation_y": true)", 2, 2, 0},
  };
  for (const Case& c : cases) {
    test::Harness h(
        std::string(R"({"objects": [{"name": "Puck", "components": [{"type": "SphereCollider", "radius": 0.2},
        {"type": "Rigidbody", "use_gravity": false, )") +
            c.body + "}]}]}",
        register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(60);
    GameObject* o = h.find("Puck");
    EXPECT_NEAR(o->transform.position().x, c.x, 0.03f) << c.body;
    EXPECT_NEAR(glm::length(o->find<Rigidbody>()->velocity()), c.speed, 0.01f) << c.body;
    EXPECT_NEAR(o->transform.euler().y, c.turned_y, 0.5f) << c.body;
  }
}

TEST(PhysicsBodies, HingeKeepsItsAnchorInPlaceWhileSwinging) {
  // Hinged to the world at the origin, and to a kinematic post carried along x by script.
  const char* posts[] = {"", R"(, "connected_body": "Post")"};
  // The arm's centre is 1 m along x and its anchor 1 m back, which puts the pivot at the origin,
  // where the post also starts; so both cases begin in the same pose.
  for (const char* post : posts) {
    test::Harness h(std::string(R"({"objects": [
        {"name": "Post", "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "is_kinematic": true},
           {"type": "Mover", "_v": [1, 0, 0]}]},
        {"name": "Arm", "position": [1, 0, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody"},
        {"type": "HingeJoint", "anchor": [-1, 0, 0], "axis": [0, 0, 1])") +
                        post + "}]}]}",
                    register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    bool connected = *post != 0;
    float lowest = 1;
    // Checked frame by frame, since a joint that stretches in mid-swing can be back in place by
    // the end.
    for (int i = 0; i < 60; ++i) {
      h.frames(1);
      glm::vec3 pivot = connected ? h.find("Post")->transform.position() : glm::vec3(0);
      glm::vec3 p = h.find("Arm")->transform.position();
      EXPECT_NEAR(glm::length(p - pivot), 1.0f, 0.03f) << post << " frame " << i;
      EXPECT_NEAR(p.z, 0.0f, 0.01f) << "swings in the hinge's plane";
      lowest = std::min(lowest, p.y);
    }
    // A 1 m arm let go from level reaches the bottom in about 0.6 s, so one second is enough to
    // see it below -0.8.
    EXPECT_LT(lowest, -0.8f) << "gravity swings it down " << post;
    EXPECT_GT(h.find("Post")->transform.position().x, 0.9f) << "the post did move";
    EXPECT_TRUE(h.find("Arm")->find<HingeJoint>()->holding());
  }
}

TEST(PhysicsTriggers, BodyPassingThroughSendsEnterStaysExitToColliderAndBodyObjects) {
  // The ball's collider sits on a child: both the child and the body's object hear the calls.
  test::Harness h(R"({"objects": [
      {"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true}, {"type": "Recorder"}]},
      {"name": "Ball", "position": [0, 0, -3], "components": [{"type": "Rigidbody", "use_gravity": false, "velocity": [0, 0, 5]},
         {"type": "Recorder"}],
       "children": [{"name": "Shape", "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Recorder"}]}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(90);
  // Overlap runs from z = -1.5 to 1.5: 3 m at 5 m/s, 30 steps.
  for (auto [path, other] : {std::pair{"Gate", "Shape"}, {"Ball", "Gate"}, {"Ball/Shape", "Gate"}}) {
    const auto& calls = rec(h, path).calls;
    // Front, back and the subtraction below need at least an enter, one stay and an exit; size()
    // is unsigned, so size() - 2 would wrap round on an empty list.
    ASSERT_GE(calls.size(), 3u) << path;
    EXPECT_EQ(calls.front(), std::string("te:") + other) << path;
    EXPECT_EQ(calls.back(), std::string("tx:") + other) << path;
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
      EXPECT_EQ(calls[i], std::string("ts:") + other) << path << " call " << i;
    // At 0.1 m per step the overlap lasts 30 steps; the first is the enter, which leaves 29 stays,
    // give or take how the edges fall on the steps.
    EXPECT_NEAR(static_cast<double>(calls.size() - 2), 29.0, 2.0) << path;
  }
  EXPECT_NEAR(h.find("Ball")->transform.position().z, 4.5f, 0.1f) << "a trigger does not stop the body";
}

// A trigger pair needs a Rigidbody on at least one side, and a kinematic one is enough. A solid
// pair is reported only with a dynamic body in it. Two static colliders say nothing, even when a
// script moves one.
TEST(PhysicsTriggers, PairRulesFollowTheCommonEngines) {
  struct Case {
    const char* what;
    const char* target;  // components of the object at the origin
    const char* mover;   // components of the object carried through it
    long triggers, collisions;
  } cases[] = {
      {"static trigger, dynamic body", R"({"type": "BoxCollider", "is_trigger": true})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "use_gravity": false, "velocity": [0, 0, 3]})",
       1, 0},
      {"static trigger, kinematic body carried by script", R"({"type": "BoxCollider", "is_trigger": true})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "is_kinematic": true}, {"type": "Mover", "_v": [0, 0, 3]})",
       1, 0},
      {"static trigger, static collider moved by script", R"({"type": "BoxCollider", "is_trigger": true})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Mover", "_v": [0, 0, 3]})", 0, 0},
      {"kinematic trigger, kinematic body",
       R"({"type": "BoxCollider", "is_trigger": true}, {"type": "Rigidbody", "is_kinematic": true})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "is_kinematic": true}, {"type": "Mover", "_v": [0, 0, 3]})",
       1, 0},
      {"static solid, kinematic body", R"({"type": "BoxCollider"})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "is_kinematic": true}, {"type": "Mover", "_v": [0, 0, 3]})",
       0, 0},
      {"kinematic solid, dynamic body", R"({"type": "BoxCollider"}, {"type": "Rigidbody", "is_kinematic": true})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "use_gravity": false, "velocity": [0, 0, 3]})",
       0, 1},
      {"disabled trigger", R"({"type": "BoxCollider", "is_trigger": true, "enabled": false})",
       R"({"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "use_gravity": false, "velocity": [0, 0, 3]})",
       0, 0},
  };
  for (const Case& c : cases) {
    // The mover hangs under a Carrier at z = -2 with no offset of its own. In 90 frames at 3 m/s
    // it covers 4.5 m and, if nothing stops it, ends at z = 2.5, clear of the target, whose reach
    // is 0.5 + 0.3 = 0.8 m from the origin. Enters and exits must therefore match.
    test::Harness h(std::string(R"({"objects": [{"name": "Target", "components": [)") + c.target +
                        R"(, {"type": "Recorder"}]}, {"name": "Carrier", "position": [0, 0, -2], "children": [
                           {"name": "Mover", "components": [)" +
                        c.mover + R"(, {"type": "Recorder"}]}]}]})",
                    register_test_types);
    ASSERT_TRUE(h.ok) << c.what << "\n" << h.log();
    h.frames(90);
    for (const char* path : {"Target", "Carrier/Mover"}) {
      EXPECT_EQ(rec(h, path).count("te:"), c.triggers) << c.what << ": " << path;
      EXPECT_EQ(rec(h, path).count("tx:"), c.triggers) << c.what << ": " << path;
      EXPECT_EQ(rec(h, path).count("ce:"), c.collisions) << c.what << ": " << path;
    }
  }
}

TEST(PhysicsTriggers, KinematicChildOfAScriptedCarrierReportsItsTriggers) {
  // The hero carries a kinematic item: only the parent is moved by script.
  test::Harness h(R"({"objects": [
      {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 1, "is_trigger": true}, {"type": "Recorder"}]},
      {"name": "Hero", "position": [0, 0, -4], "components": [{"type": "Mover", "_v": [0, 0, 4]}],
       "children": [{"name": "Item", "position": [0, 1, 0], "components": [
          {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Rigidbody", "is_kinematic": true}, {"type": "Recorder"}]}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(30);
  EXPECT_EQ(rec(h, "Zone").count("te:"), 0) << "still 2 m away";
  // Another 1.5 s takes the hero from z = -2 to 4, out on the far side. The item rides at y = 1
  // with its underside at 0.8, so it does dip into the zone of radius 1 on the way.
  h.frames(90);
  EXPECT_EQ(rec(h, "Zone").count("te:Item"), 1);
  EXPECT_EQ(rec(h, "Hero/Item").count("te:Zone"), 1);
  EXPECT_EQ(rec(h, "Hero/Item").count("tx:Zone"), 1);
}

TEST(PhysicsTriggers, ACarriedTriggerHandedToAnotherCarrierRidesWithItAndOutlivesItsBody) {
  // An item's trigger handed from one kinematic carrier to another, as items go from a back to a
  // pallet: it must ride the new carrier into the zone, and stay sound when that body goes.
  test::Harness h(R"({"objects": [
      {"name": "Zone", "position": [6, 0, 0], "components": [{"type": "SphereCollider", "radius": 1, "is_trigger": true},
         {"type": "Recorder"}]},
      {"name": "A", "components": [{"type": "Rigidbody", "is_kinematic": true}], "children": [
         {"name": "Item", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.3, "is_trigger": true},
            {"type": "Recorder"}]}]},
      {"name": "B", "position": [2, 0, 0], "components": [{"type": "Rigidbody", "is_kinematic": true},
         {"type": "Mover", "_v": [2, 0, 0]}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(2);
  GameObject* item = h.find("A/Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->find<Collider>()->attached_rigidbody(), h.find("A")->find<Rigidbody>());
  // With false the item keeps its local offset (0, 1, 0) and so sits above B. It enters the zone
  // near x = 5.2, where the height of 1 m is still within the two radii, 1 + 0.3. Had it kept its
  // world place, it would trail 2 m behind B and not get there in 120 frames.
  item->set_parent(h.find("B"), false);
  h.frames(120);
  EXPECT_EQ(item->find<Collider>()->attached_rigidbody(), h.find("B")->find<Rigidbody>());
  EXPECT_EQ(rec(h, "Zone").count("te:Item"), 1) << "carried by B through the zone";
  // Only the Rigidbody goes; the object B and the item under it stay. The collider must then
  // answer with null and not with a pointer to the destroyed body.
  h.w().destroy(h.find("B")->find<Rigidbody>());
  h.frames(2);
  EXPECT_EQ(item->find<Collider>()->attached_rigidbody(), nullptr);
  h.w().destroy(h.find("A")->find<Rigidbody>());
  h.frames(2);
  EXPECT_EQ(item->find<Collider>()->attached_rigidbody(), nullptr);
}

TEST(PhysicsTriggers, DestroyedOrDeactivatedInsideATriggerGetsNoExitAndNoCrash) {
  for (bool destroy : {true, false}) {
    test::Harness h(std::string(R"({"objects": [
        {"name": "Gate", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true}, {"type": "Recorder"}]},
        {"name": "Ball", "position": [0, 0, -1.7], "components": [{"type": "SphereCollider", "radius": 0.5},
           {"type": "Rigidbody", "use_gravity": false, "velocity": [0, 0, 1]}, {"type": "Recorder", "destroy_on_stay": )") +
                        (destroy ? "true" : "false") + "}]}]}",
                    register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    // The ball's front is 0.2 m from the gate, which at 1 m/s takes 0.2 s or 12 frames, so by
    // frame 20 it is inside. In the destroying run its first stay has already removed it.
    h.frames(20);
    ASSERT_EQ(rec(h, "Gate").count("te:Ball"), 1);
    if (!destroy) h.find("Ball")->set_active(false);
    h.frames(60);
    EXPECT_EQ(rec(h, "Gate").count("tx:"), 0) << (destroy ? "destroyed" : "deactivated");
    EXPECT_EQ(h.find("Ball") == nullptr, destroy);
    if (!destroy) {
      long stays = rec(h, "Gate").count("ts:");
      // The ball was switched off while overlapping and comes back in the same place, so the pair
      // has to begin anew; the count of 2 includes the enter from before.
      h.find("Ball")->set_active(true);
      h.frames(5);
      EXPECT_EQ(rec(h, "Gate").count("te:Ball"), 2) << "comes back in with a fresh enter";
      EXPECT_GT(rec(h, "Gate").count("ts:"), stays);
    }
  }
}

TEST(PhysicsTriggers, ReshapingATriggerKeepsItsPairsAndTurningSolidEndsThem) {
  test::Harness h(R"({"objects": [
      {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 1, "is_trigger": true}, {"type": "Recorder"}]},
      {"name": "Ball", "position": [0.5, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.2},
         {"type": "Rigidbody", "use_gravity": false}, {"type": "Recorder"}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(5);
  auto* zone = h.find("Zone")->find<SphereCollider>();
  // The ball reaches out to x = 0.5 + 0.2 = 0.7, inside the zone even at its smallest radius of
  // 0.8, so the overlap is never broken and a changed shape must not show as an exit and a new
  // enter.
  for (float r : {1.5f, 0.8f, 2.0f}) {
    zone->set_radius(r);
    h.frames(3);
  }
  Recorder& ball = rec(h, "Ball");
  EXPECT_EQ(ball.count("te:Zone"), 1) << "growing and shrinking around the ball is one stay";
  EXPECT_EQ(ball.count("tx:Zone"), 0);
  // The same two colliders go on overlapping, but as another kind of pair: the trigger pair has to
  // close with an exit and the contact open with its own enter.
  zone->set_trigger(false);
  h.frames(3);
  EXPECT_EQ(ball.count("tx:Zone"), 1) << "no longer a trigger";
  EXPECT_EQ(ball.count("ce:Zone"), 1) << "now a solid the ball is stuck in";
}

TEST(PhysicsLayers, IgnoredPairsPassThroughAndMasksFilterQueries) {
  const std::string scene = R"({"objects": [
      {"name": "Ground", "layer": 8, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "layer": 9, "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "Recorder"}]},
      {"name": "Zone", "layer": 9, "position": [5, 0, 0], "components": [{"type": "SphereCollider", "radius": 1, "is_trigger": true}, {"type": "Recorder"}]},
      {"name": "Probe", "layer": 8, "position": [5, 3, 0], "components": [{"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody"}, {"type": "Recorder"}]},
      {"name": "Glass", "layer": 2, "position": [-5, 0.5, 0], "components": [{"type": "BoxCollider"}]}]})";
  {
    test::Harness h(scene, register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    Physics& p = *h.w().physics;
    // Set before the first step, so the crate never gets to touch the ground. The pair has no
    // direction, which is why it is asked for below the other way round.
    p.ignore_layers(8, 9);
    EXPECT_FALSE(p.layers_collide(9, 8));
    EXPECT_TRUE(p.layers_collide(8, 8));

    // Bit n of mask stands for layer n. The ignored pair 8 and 9 does not matter here: queries go
    // by their own mask, and the sphere at x = 5 finds both.
    struct Query {
      const char* what;
      glm::vec3 at;
      std::uint32_t mask;
      std::vector<std::string> expect;
    } queries[] = {
        {"all layers", {5, 0, 0}, kAllLayers, {"Ground", "Zone"}},
        {"layer 9 only", {5, 0, 0}, 1u << 9, {"Zone"}},
        {"layer 8 only", {5, 0, 0}, 1u << 8, {"Ground"}},
        {"ignore-raycast layer by name", {-5, 0.5f, 0}, 1u << kIgnoreRaycastLayer, {"Glass"}},
    };
    for (auto& q : queries) {
      std::vector<std::string> got;
      for (Collider* c : p.overlap_sphere(q.at, 0.5f, q.mask)) got.push_back(c->object().name);
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, q.expect) << q.what;
    }
    RayHit hit;
    ASSERT_TRUE(p.raycast({-5, 5, 0}, {0, -1, 0}, hit)) << "rays skip the ignore-raycast layer by default";
    EXPECT_EQ(hit.collider->object().name, "Ground");
    // The shorter call above leaves out layer 2 and naming kAllLayers brings it back, so
    // kAllLayers is not the default mask for rays.
    ASSERT_TRUE(p.raycast({-5, 5, 0}, {0, -1, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider->object().name, "Glass");
    EXPECT_FALSE(p.raycast({-5, 5, 0}, {0, -1, 0}, 100, 1u << 9, hit)) << "nothing on layer 9 below";
    h.frames(60);
    EXPECT_LT(h.find("Crate")->transform.position().y, -1.0f) << "falls through the ignored ground";
    EXPECT_EQ(rec(h, "Crate").count("ce:"), 0);
    EXPECT_EQ(rec(h, "Zone").count("te:"), 0) << "the probe falls through the zone unheard";
    EXPECT_LT(h.find("Probe")->transform.position().y, 0.4f) << "but lands on the ground of its own layer";
    p.ignore_layers(8, 9, false);
    EXPECT_TRUE(p.layers_collide(8, 9));
  }
  {
    test::Harness h(scene, register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(60);
    EXPECT_NEAR(h.find("Crate")->transform.position().y, 0.5f, 0.05f) << "without the ignore pair the crate rests";
    EXPECT_EQ(rec(h, "Zone").count("te:Probe"), 1);
  }
}

TEST(PhysicsQueries, OverlapsFindTriggersBodyPartsAndRespectTheTriggerFlag) {
  test::Harness h(R"({"objects": [
      {"name": "Pickup", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5, "is_trigger": true}]},
      {"name": "Wall", "position": [3, 0, 0], "rotation": [0, 45, 0], "components": [{"type": "BoxCollider", "size": [1, 4, 0.2]}]},
      {"name": "Cart", "position": [0, 0, 5], "components": [{"type": "Rigidbody", "is_kinematic": true}],
       "children": [{"name": "Wheel", "position": [1, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1, "direction": 2}]}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  Physics& p = *h.w().physics;
  auto names = [](const std::vector<Collider*>& v) {
    std::vector<std::string> out;
    for (Collider* c : v) out.push_back(c->object().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  // Reach is the sum of the radii, 0.5 + 0.5 = 1.0: a centre 0.9 away overlaps and one 1.1 away
  // does not.
  EXPECT_EQ(names(p.overlap_sphere({0.9f, 0, 0}, 0.5f)), V{"Pickup"}) << "triggers are found by default";
  EXPECT_EQ(names(p.overlap_sphere({0.9f, 0, 0}, 0.5f, kAllLayers, false)), V{});
  EXPECT_EQ(names(p.overlap_sphere({1.1f, 0, 0}, 0.5f)), V{}) << "just out of reach";
  // The wall is turned 45 degrees: its corner region is empty, its face is not.
  EXPECT_EQ(names(p.overlap_sphere({3.45f, 0, 0.45f}, 0.2f)), V{});
  // Turned by 45 degrees, the wall runs from its centre towards +x and -z, so this point lies on
  // it. The one before is within reach of the wall's axis-aligned bounds, which end 0.42 from the
  // centre in x and z, yet it is 0.64 m from the wall's middle plane, so a test on bounds alone
  // would wrongly find it.
  EXPECT_EQ(names(p.overlap_sphere({3.3f, 0, -0.3f}, 0.2f)), V{"Wall"});
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(names(p.overlap_capsule({0, 0, 0}, {3, 0, 0}, 0.1f)), (V{"Pickup", "Wall"}));
  // The wheel's height of 1 along z includes its round ends, so it spans z from 4.5 to 5.5; a
  // sphere of 0.1 at 5.55 still touches.
  std::vector<Collider*> wheel = p.overlap_sphere({1, 0, 5.55f}, 0.1f);
  ASSERT_EQ(names(wheel), V{"Wheel"}) << "a part of a body, found at its own place";
  EXPECT_EQ(wheel[0]->attached_rigidbody(), h.find("Cart")->find<Rigidbody>());
  EXPECT_EQ(names(p.overlap_capsule({1, 1, 4}, {1, 1, 6}, 0.5f)), V{}) << "above the wheel";
  EXPECT_EQ(names(p.overlap_capsule({1, 1, 4}, {1, -1, 6}, 0.1f)), V{"Wheel"});

  RayHit hit;
  ASSERT_TRUE(p.raycast({1, 0, 9}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.collider->object().name, "Wheel");
  EXPECT_EQ(hit.body, h.find("Cart")->find<Rigidbody>());
  EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 0.02f);
  auto all = p.raycast_all({-2, 0, 0}, {1, 0, 0});
  // Nearest first, and the trigger Pickup is among them by default. Its surface begins at x =
  // -0.5, which is 1.5 from the ray's origin.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->object().name, "Pickup");
  EXPECT_EQ(all[1].collider->object().name, "Wall");
  EXPECT_NEAR(all[0].distance, 1.5f, 0.02f);

  h.find("Wall")->transform.set_position({3, 0, 20});
  // The last argument leaves triggers out, as Pickup would otherwise answer the ray whether or not
  // the wall is still there.
  EXPECT_TRUE(p.raycast({-2, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit, false))
      << "queries see the last step until synced";
  p.sync_transforms();
  EXPECT_FALSE(p.raycast({-2, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit, false));
  ASSERT_TRUE(p.raycast({3, 0, 15}, {0, 0, 1}, hit)) << "a static collider follows its transform";
  // Half the thickness, 0.1, lies along a normal at 45 degrees to the ray, so along the ray it is
  // 0.1 * sqrt(2) = 0.141 and the hit is at z = 19.859.
  EXPECT_NEAR(hit.point.z, 20 - 0.1f * std::sqrt(2.0f), 0.03f) << "the near face of the turned wall";
}

TEST(PhysicsQueries, RayOnATexturedQuadReturnsTheInterpolatedUv2) {
  // A unit quad in x/z at y = 0, scaled 4x on its object and moved to (10, 1, 0).
  test::Harness h(R"({"objects": [{"name": "Floor", "position": [10, 1, 0], "scale": [4, 1, 4], "components": [
      {"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1], [1, 0, 0]],
       "indices": [0, 1, 2, 0, 2, 3], "uv2": [[0, 0], [0, 1], [1, 1], [1, 0]]}]}]})",
                  register_test_types);
  ASSERT_TRUE(h.ok) << h.log();
  Physics& p = *h.w().physics;
  struct Case {
    glm::vec2 xz;
    // The quad's uv2 equal its local x and z, so the expected value is ((x - 10) / 4, z / 4): 13.6
    // and 2 give 0.9 and 0.5. The points fall on both triangles and on the edge they share.
    glm::vec2 uv2;
  } cases[] = {{{10.4f, 0.4f}, {0.1f, 0.1f}},
               {{13.6f, 2}, {0.9f, 0.5f}},
               {{12, 3.2f}, {0.5f, 0.8f}},
               {{11, 0.2f}, {0.25f, 0.05f}}};
  for (auto& c : cases) {
    RayHit hit;
    ASSERT_TRUE(p.raycast({c.xz.x, 5, c.xz.y}, {0, -1, 0}, hit)) << c.xz.x << "," << c.xz.y;
    EXPECT_EQ(hit.collider->object().name, "Floor");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangle, 0);
    EXPECT_NEAR(hit.uv2.x, c.uv2.x, 1e-3f) << c.xz.x << "," << c.xz.y;
    EXPECT_NEAR(hit.uv2.y, c.uv2.y, 1e-3f) << c.xz.x << "," << c.xz.y;
  }
  RayHit hit;
  // The winding 0, 1, 2 gives a normal along +y, so a ray coming up from below meets the back.
  EXPECT_FALSE(p.raycast({12, -3, 2}, {0, 1, 0}, hit)) << "rays pass through the back of a mesh";
  // The sphere stands over the diagonal that both triangles share, and the collider must still be
  // listed once. Its centre is 0.15 above the quad with radius 0.2; at 0.25 it no longer reaches.
  EXPECT_EQ(p.overlap_sphere({12, 1.15f, 2}, 0.2f).size(), 1u) << "overlaps find meshes";
  EXPECT_EQ(p.overlap_sphere({12, 1.25f, 2}, 0.2f).size(), 0u);
  EXPECT_EQ(p.overlap_capsule({12, 1.5f, 2}, {12, 0.5f, 3}, 0.1f).size(), 1u);
  EXPECT_FALSE(p.raycast({9.9f, 5, 2}, {0, -1, 0}, hit)) << "beside the quad";
}

TEST(PhysicsErrors, BadFieldsAreRefusedWithObjectAndFieldAndBrokenMeshesAreLogged) {
  struct Case {
    const char* component;
    std::vector<std::string> expect;
  } refused[] = {
      {R"({"type": "SphereCollider", "radius": -1})", {"Thing", "SphereCollider.radius", "radius must be 0 or more"}},
      {R"({"type": "CapsuleCollider", "direction": 3})",
       {"Thing", "CapsuleCollider.direction", "must be 0 (x), 1 (y) or 2 (z)"}},
      {R"({"type": "BoxCollider", "size": [1, -2, 1]})", {"Thing", "BoxCollider.size", "size must be 0 or more"}},
      {R"({"type": "Rigidbody", "mass": 0})", {"Thing", "Rigidbody.mass", "mass must be above 0"}},
      {R"({"type": "Rigidbody", "drag": "lots"})", {"Thing", "Rigidbody.drag", "expected a number"}},
  };
  for (auto& c : refused) {
    test::Harness h(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}",
                    register_test_types);
    EXPECT_FALSE(h.ok) << c.component;
    for (auto& e : c.expect)
      EXPECT_NE(h.log().find(e), std::string::npos) << c.component << ": " << e << "\n" << h.log();
  }
  // These are well-formed fields or components that lack something they need, so the scene loads
  // and the component is left out at run time, with its object's full path in the log.
  struct Logged {
    const char* component;
    const char* expect;
  } logged[] = {
      {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1, 7]})",
       "MeshCollider on Level/Thing: indices[2]: 7 is out of range (3 vertices)"},
      {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1]})",
       "MeshCollider on Level/Thing: indices: 2 is not a multiple of 3"},
      {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1, 2], "uv2": [[0, 0]]})",
       "MeshCollider on Level/Thing: uv2: 1 entries for 3 vertices"},
      {R"({"type": "HingeJoint"})", "HingeJoint on Level/Thing: needs a Rigidbody on the same object"},
  };
  for (auto& c : logged) {
    test::Harness h(std::string(R"({"objects": [{"name": "Level", "children": [{"name": "Thing", "components": [)") +
                        c.component + "]}]}]}",
                    register_test_types);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(3);
    EXPECT_NE(h.log().find(c.expect), std::string::npos) << h.log();
    // Without the fault the triangle would lie under (0.2, 0.2) and face up, so a hit here would
    // mean that a broken mesh was built after all.
    RayHit hit;
    EXPECT_FALSE(h.w().physics->raycast({0.2f, 1, 0.2f}, {0, -1, 0}, hit)) << "left out of the simulation";
  }
}
