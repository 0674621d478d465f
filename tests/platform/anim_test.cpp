// The animator as characters use it: cross-fades over a fixed time, layers, parameters and
// transitions, unscaled time, root motion, the humanoid figure and its clips, and the errors a
// designer gets for broken controllers and clips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "support/Harness.h"

using namespace eng;
using nlohmann::json;

namespace {

// A rig of two bones; its controller is made in code by `add_assets`.
const char* kRig = R"({"objects": [
  {"name": "Rig", "components": [{"type": "Animator"}], "children": [
    {"name": "Hips", "position": [0, 1, 0], "children": [{"name": "Head", "position": [0, 0.5, 0]}]}]},
  {"name": "Real", "components": [{"type": "Animator", "update_on_unscaled_time": true}], "children": [
    {"name": "hips", "children": [{"name": "head"}]}]}]})";

// The clip's one curve has the same value at both keys, so the pose doesn't depend on time and the
// head angle shows the blend weight directly. The key pairs start with numbers, so nlohmann keeps
// them as arrays. Only pairs that start with a string become object fields.
json hold(float head_x) {
  return {{"bones", {{"Head", {{"rotation", {{"x", {{"keys", {{0, head_x}, {1, head_x}}}}}}}}}}}};
}

// ASSERT_TRUE needs a void function and returns from this helper alone, so SetUp carries on after
// a failure here and meets it again at set_controller.
void add_assets(Animation& anim) {
  std::string e;
  ASSERT_TRUE(anim.add_clip("hold0", hold(0), e)) << e;
  ASSERT_TRUE(anim.add_clip("hold90", hold(90), e)) << e;
  // The head turns from 0 to 90 degrees over one second, so half-way through the clip it stands at
  // 45.
  ASSERT_TRUE(
      anim.add_clip("swing", {{"bones", {{"Head", {{"rotation", {{"x", {{"keys", {{0, 0}, {1, 90}}}}}}}}}}}}, e))
      << e;
  // The hips travel one unit along z in each one-second loop, and the root motion test counts on
  // that distance.
  ASSERT_TRUE(
      anim.add_clip("stride", {{"bones", {{"Hips", {{"position", {{"z", {{"keys", {{0, 0}, {1, 1}}}}}}}}}}}}, e))
      << e;
  // Both parameters start at 0, so neither transition fires by itself: a to b needs go above 0.5,
  // and swing needs the jump trigger. The Upper layer starts at weight 0 and is masked to the
  // head, so the base layer alone sets the pose until a test raises that weight.
  ASSERT_TRUE(anim.add_controller(
      "test",
      {{"parameters", {{"go", 0}, {"jump", 0}}},
       {"layers",
        {{{"name", "Base"},
          {"default", "a"},
          {"states",
           {{{"name", "a"}, {"clip", "hold0"}},
            {{"name", "b"}, {"clip", "hold90"}},
            {{"name", "swing"}, {"clip", "swing"}},
            {{"name", "walk"}, {"clip", "stride"}}}},
          {"transitions",
           {{{"from", "a"}, {"to", "b"}, {"duration", 0.2}, {"when", {{{"param", "go"}, {"op", ">"}, {"value", 0.5}}}}},
            {{"from", "any"}, {"to", "swing"}, {"duration", 0}, {"when", {{{"param", "jump"}, {"op", "trigger"}}}}}}}},
         {{"name", "Upper"},
          {"weight", 0},
          {"mask", {"Head"}},
          {"states", {{{"name", "rest"}, {"clip", "hold0"}}, {{"name", "look"}, {"clip", "hold90"}}}}}}}},
      e))
      << e;
}

// The angle of the head's local rotation away from no rotation, in degrees. It carries neither
// axis nor sign, which is enough here because the test clips turn the head about x alone, between
// 0 and 90.
float head_angle(Animator* a) { return glm::degrees(glm::angle(a->bone(Bone::Head)->transform.local_rotation())); }

// Two animators share one controller but differ in clock and in the spelling of their bone names.
// The harness is a member, so each test gets a fresh world with both figures in state a.
struct Rig : ::testing::Test {
  test::Harness h{kRig};
  Animator* rig = nullptr;
  Animator* real = nullptr;
  void SetUp() override {
    ASSERT_TRUE(h.ok) << h.log();
    // The scene names no controller because this one exists only after this call. Clips and
    // controller must be in the animation module before set_controller can find them by name.
    add_assets(*h.w().anim);
    rig = h.find("Rig")->find<Animator>();
    real = h.find("Real")->find<Animator>();
    ASSERT_TRUE(rig->set_controller("test"));
    ASSERT_TRUE(real->set_controller("test"));
  }
};

}  // namespace

TEST_F(Rig, CrossFadeBlendsOverItsFixedTime) {
  h.frames(1);
  EXPECT_NEAR(head_angle(rig), 0, 0.01);
  rig->cross_fade("b", 0.5f);
  // The target is already the current state when cross_fade returns, before any frame has run.
  // in_transition tells whether the blend is still under way.
  EXPECT_EQ(rig->current_state(), "b");
  h.frames(15);  // a quarter of a second at 60 frames per second
  EXPECT_TRUE(rig->in_transition());
  EXPECT_NEAR(head_angle(rig), 45, 0.5) << "half-way through the fade, half-way between the poses";
  // The fade lasts 30 frames, and 15 + 16 = 31 leaves one spare, so rounding in the summed frame
  // times can't keep it open.
  h.frames(16);
  EXPECT_FALSE(rig->in_transition());
  EXPECT_NEAR(head_angle(rig), 90, 0.01);

  // Thirty frames into a one-second fade from 90 to 0 the head is near 45. One frame of the next
  // fade moves it by less than a degree, whereas a start from either state's own pose would show
  // about 0 or 90.
  rig->cross_fade("a", 1.0f);
  h.frames(30);
  rig->cross_fade("swing", 1.0f);
  h.frames(1);
  EXPECT_NEAR(head_angle(rig), 45, 2) << "a fade that interrupts another starts from the pose on screen";

  // Fading from that pose, two fades asked for in one frame: the second starts from the same
  // pose on screen, not from where the first one would have begun.
  rig->play("a");
  // This frame settles the figure at 0 before the numbers start. Half a second towards b gives 45,
  // and a quarter of a one-second fade back to a leaves 45 * 0.75 = 33.75.
  h.frames(1);
  rig->cross_fade("b", 1.0f);
  h.frames(30);
  rig->cross_fade("a", 1.0f);
  h.frames(15);
  EXPECT_NEAR(head_angle(rig), 33.75, 1);
  // No frame runs between these two calls, so the screen still shows 33.75 when the second fade
  // starts. One frame of sixty towards 0 then leaves 33.75 * 59 / 60, about 33.2.
  rig->cross_fade("b", 1.0f);
  rig->cross_fade("a", 1.0f);
  h.frames(1);
  EXPECT_NEAR(head_angle(rig), 33.75 * 59 / 60, 0.5);
}

TEST_F(Rig, CrossFadeOrPlayOfAMissingStateDoesNothing) {
  rig->play("b");
  h.frames(3);
  rig->cross_fade("fly", 0.3f);
  rig->play("fly");
  // State b does exist in layer 0, so this call fails on the layer number alone and must leave the
  // playing state as it is.
  rig->cross_fade("b", 0.3f, 5);
  h.frames(10);
  EXPECT_EQ(rig->current_state(), "b");
  EXPECT_FALSE(rig->in_transition());
  EXPECT_NEAR(head_angle(rig), 90, 0.01);
  std::string log = h.log();
  EXPECT_NE(log.find("Rig: cross_fade: no state \"fly\" in layer 0 of controller test"), std::string::npos) << log;
  EXPECT_NE(log.find("no layer 5"), std::string::npos) << log;
}

TEST_F(Rig, UnscaledAnimatorMovesWhileTimeStandsStill) {
  rig->play("swing");
  real->play("swing");
  // Scale 0 stops the scaled clock only. Thirty frames are still half a second of unscaled time,
  // which is half of the one-second swing and so 45 degrees, while the other rig must stay at
  // exactly 0.
  h.w().time.scale = 0;
  h.frames(30);
  EXPECT_NEAR(real->normalized_time(), 0.5, 1e-3);
  EXPECT_EQ(rig->normalized_time(), 0);
  EXPECT_NEAR(head_angle(real), 45, 1) << "bones found by name whatever the spelling";
  EXPECT_NEAR(head_angle(rig), 0, 0.01);
}

TEST_F(Rig, LayersParametersAndTransitions) {
  // The base holds 0 and look holds 90, so weight 0.5 gives 45. The weight goes back to 0
  // afterwards so that the later angles come from the base layer alone.
  rig->play("look", 1);
  rig->set_layer_weight(1, 0.5f);
  h.frames(1);
  EXPECT_NEAR(head_angle(rig), 45, 0.5) << "a half-weight layer over the base";
  rig->set_layer_weight(1, 0);

  // Setting the parameter changes nothing until the next frame evaluates the transitions. The
  // blend then takes 0.2 seconds, or 12 frames, so it is open after one frame and over after
  // fourteen.
  rig->set_float("go", 1);
  h.frames(1);
  EXPECT_EQ(rig->current_state(), "b");
  EXPECT_TRUE(rig->in_transition());
  h.frames(13);
  EXPECT_NEAR(head_angle(rig), 90, 0.01) << "the transition's own duration";

  rig->set_trigger("jump");
  h.frames(1);
  EXPECT_EQ(rig->current_state(), "swing");
  EXPECT_EQ(rig->get_float("jump"), 0) << "a trigger is used up by the transition it fires";
  // The frame that fired the trigger already moved swing on by 1/60 at speed 1. Fifteen frames at
  // speed 2 add 30/60, which gives the expected sum.
  rig->speed = 2;
  h.frames(15);
  EXPECT_NEAR(rig->normalized_time(), 0.5 + 1.0 / 60, 1e-3) << "animator speed scales state time";
}

TEST_F(Rig, RootMotionMovesTheObjectInsteadOfTheHips) {
  rig->apply_root_motion = true;
  real->apply_root_motion = false;
  rig->play("walk");
  real->play("walk");
  // The clip wraps after 60 frames. With root motion the distance adds up across the wrap to 1.5,
  // while the in-place figure's hips jump back and end at 0.5.
  h.frames(90);  // one and a half loops
  EXPECT_NEAR(rig->object().transform.position().z, 1.5, 0.02);
  EXPECT_NEAR(rig->bone(Bone::Hips)->transform.local_position().z, 0, 1e-4);
  EXPECT_NEAR(h.find("Real")->transform.position().z, 0, 1e-4);
  EXPECT_NEAR(real->bone(Bone::Hips)->transform.local_position().z, 0.5, 0.02) << "in place without root motion";
}

TEST(Humanoid, FigureHasEveryBoneAndEveryClipTheGameAsksFor) {
  test::Harness h(R"({"objects": [{"template": "HumanoidRig", "name": "Hero"}]})");
  ASSERT_TRUE(h.ok) << h.log();
  auto* a = h.find("Hero")->find<Animator>();
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < kBoneCount; ++i) {
    GameObject* b = a->bone(static_cast<Bone>(i));
    ASSERT_NE(b, nullptr) << bone_name(static_cast<Bone>(i));
    EXPECT_EQ(b->name, bone_name(static_cast<Bone>(i)));
  }
  GameObject* knee = a->bone(Bone::LeftLowerLeg);
  // The knee's world height checks that the nested bone offsets add up to a standing figure, which
  // the name checks above can't show.
  EXPECT_NEAR(knee->transform.position().y, 0.48, 0.01);
  for (const char* state :
       {"idle", "run", "carry_idle", "carry_run", "mine", "use", "shoot", "death", "tool_idle", "tool_run"}) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(a->has_state(state));
    a->play(state, 0, 0);
    // One frame applies the new state before the baseline is taken. Otherwise the change from the
    // previous state's pose would count as movement of this clip.
    h.frames(1);
    glm::quat before[kBoneCount];
    for (int i = 0; i < kBoneCount; ++i) before[i] = a->bone(static_cast<Bone>(i))->transform.local_rotation();
    // The largest turn of any bone against the baseline, over all 30 frames. A comparison of the
    // last frame alone could miss a looping clip that has come back to its first pose.
    float moved = 0;
    for (int f = 0; f < 30; ++f) {
      h.frames(1);
      for (int i = 0; i < kBoneCount; ++i)
        moved = std::max(moved, glm::degrees(glm::angle(glm::inverse(before[i]) *
                                                        a->bone(static_cast<Bone>(i))->transform.local_rotation())));
    }
    EXPECT_GT(moved, 1.0f) << "the clip moves the figure within half a second";
    EXPECT_GT(a->normalized_time(), 0);
  }
  EXPECT_EQ(h.log().find("anim:"), std::string::npos) << h.log();

  // The skip sits here so that the bone and clip checks above run in any case. Only the count of
  // visible parts depends on this component type.
  if (!h.w().registry.find("MeshRenderer")) GTEST_SKIP() << "MeshRenderer is not registered yet";
  GameObject* body = h.w().find_template("Humanoid");
  ASSERT_NE(body, nullptr);
  std::size_t parts = 0;
  // A lambda can't name itself, so it is passed in as self. The explicit void return type is
  // needed because the body calls self before a type could be deduced. Each comparison adds 0 or
  // 1.
  auto count = [&](auto& self, const GameObject& o) -> void {
    for (auto& c : o.components()) parts += c->type_name() == "MeshRenderer";
    for (GameObject* ch : o.children()) self(self, *ch);
  };
  count(count, *body);
  EXPECT_GE(parts, static_cast<std::size_t>(kBoneCount)) << "a visible part on every bone";
}

TEST(Humanoid, SpeedParameterRunsAndStops) {
  test::Harness h(R"({"objects": [{"template": "HumanoidRig", "name": "Hero"}]})");
  ASSERT_TRUE(h.ok) << h.log();
  auto* a = h.find("Hero")->find<Animator>();
  // The scene sets no controller, so this relies on the one that comes with the template. Twenty
  // frames, a third of a second, are enough for the change of state in each direction.
  a->set_float("speed", 3);
  h.frames(20);
  EXPECT_EQ(a->current_state(), "run");
  a->set_float("speed", 0);
  h.frames(20);
  EXPECT_EQ(a->current_state(), "idle");
}

TEST(Animation, BrokenControllersAndClipsAreReported) {
  test::Harness h(R"({"objects": []})");
  ASSERT_TRUE(h.ok) << h.log();
  Animation& anim = *h.w().anim;
  std::string e;
  // This clip is valid, so a case that uses it can fail only for the mistake it is meant to show.
  ASSERT_TRUE(anim.add_clip("c", hold(10), e));
  struct Case {
    json controller;
    const char* error;
  };
  // Wraps the states in the smallest controller, with a single layer. Fields in extra are merged
  // into that layer and would replace its own of the same name.
  auto layer = [](json states, json extra = json::object()) {
    json l = {{"name", "L"}, {"states", states}};
    l.update(extra);
    return json{{"layers", {l}}};
  };
  // Each entry breaks one rule. The expected text is a part of the message, in several cases with
  // the path to the faulty value, such as layers[0].states[0].clip.
  const Case cases[] = {
      {layer({{{"name", "s"}, {"clip", "nope"}}}), "layers[0].states[0].clip: "},
      {layer({{{"name", "s"}, {"clip", "c"}}}, {{"default", "t"}}), "layers[0].default: no state \"t\""},
      {layer({{{"name", "s"}, {"clip", "c"}}, {{"name", "s"}, {"clip", "c"}}}), "a second state \"s\""},
      {layer({{{"name", "s"}, {"clip", "c"}}}, {{"transitions", {{{"from", "s"}, {"to", "s"}}}}}),
       "needs \"when\" or \"exit_time\""},
      {layer(
           {{{"name", "s"}, {"clip", "c"}}},
           {{"transitions", {{{"from", "s"}, {"to", "s"}, {"when", {{{"param", "x"}, {"op", ">"}, {"value", 1}}}}}}}}),
       "when[0].param: no parameter \"x\""},
      {layer({{{"name", "s"}, {"clip", "c"}, {"loops", true}}}), "unknown field \"loops\""},
      {layer({{{"name", "s"}, {"clip", "c"}}}, {{"mask", {"Tail"}}}), "mask[0]: not a humanoid bone"},
  };
  // The counter runs on through the clip loop below, so no name is used twice and a refusal can't
  // come from a name clash: bad0 to bad6, then badclip7 to badclip10.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller.dump());
    EXPECT_FALSE(anim.add_controller("bad" + std::to_string(n++), c.controller, e));
    EXPECT_NE(e.find(c.error), std::string::npos) << e;
  }
  // In the third case the key times run 1, then 0, and the error points at keys[1], the first key
  // that is out of order.
  const std::pair<json, const char*> clips[] = {
      {{{"bones", {{"Tail", {{"rotation", {{"x", {{"keys", {{0, 1}}}}}}}}}}}}, "bones.Tail: not a humanoid bone"},
      {{{"bones", {{"Head", {{"rotation", {{"w", {{"keys", {{0, 1}}}}}}}}}}}},
       "bones.Head.rotation: unknown axis \"w\""},
      {{{"bones", {{"Head", {{"rotation", {{"x", {{"keys", {{1, 1}, {0, 2}}}}}}}}}}}},
       "bones.Head.rotation.x: keys[1]"},
      {{{"length", 0}, {"bones", json::object()}}, "length: expected seconds above 0"},
  };
  for (auto& [j, err] : clips) {
    SCOPED_TRACE(j.dump());
    EXPECT_FALSE(anim.add_clip("badclip" + std::to_string(n++), j, e));
    EXPECT_NE(e.find(err), std::string::npos) << e;
  }

  // A controller named in the scene is looked up while the scene loads, so a missing file makes
  // the harness fail at once instead of leaving a figure without animation.
  test::Harness missing(
      R"({"objects": [{"name": "Bob", "components": [{"type": "Animator", "controller": "Nope"}]}]})");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.log().find("Animator.controller"), std::string::npos) << missing.log();
  EXPECT_NE(missing.log().find("anim/Nope.json: no such file"), std::string::npos) << missing.log();
}

// A crowd of figures shares the sampled clips and blends of its animation module; each figure
// must still get, to the bit, the pose it gets when it plays alone. The phases outnumber what the
// module keeps, and the layers at weight 0 and in between blend every frame.
TEST(Humanoid, CrowdOutOfStepPosesEachFigureAsIfAlone) {
  constexpr int kFigures = 7;
  std::string scene = R"({"objects": [)";
  for (int i = 0; i < kFigures; ++i)
    scene += std::string(i ? "," : "") + R"({"template": "HumanoidRig", "name": "F)" + std::to_string(i) + "\"}";
  scene += "]}";
  test::Harness crowd(scene);
  ASSERT_TRUE(crowd.ok) << crowd.log();
  // Crowd and solo figures go through the same calls in the same order, so a difference in pose
  // can only come from sharing. The index sets the phases and layer weights; figure 4 starts Idle
  // at 0.52 and Walk_Fr at 1.16 with weight 0.4.
  auto start = [](Animator* a, int i) {
    ASSERT_TRUE(a->set_controller("Hero"));
    a->play(i % 2 ? "Run" : "Idle", 0, 0.13f * static_cast<float>(i));
    a->play("Walk_Fr", 1, 0.29f * static_cast<float>(i));
    a->set_layer_weight(1, i % 3 == 0 ? 0.0f : 0.4f);
    a->set_layer_weight(3, 1);
  };
  std::vector<Animator*> figures;
  for (int i = 0; i < kFigures; ++i) {
    figures.push_back(crowd.find("F" + std::to_string(i))->find<Animator>());
    start(figures.back(), i);
  }
  // Figure 0 has layer 1 at weight 0 and figure 4 has it at 0.4, so the comparison covers a silent
  // layer and a partly blended one.
  const int watched[] = {0, 4};
  // Each solo figure lives in a world of its own and so shares no animation module with the crowd.
  // The pointers keep those worlds in place while the vector grows, since solo points into them.
  std::vector<std::unique_ptr<test::Harness>> alone;
  std::vector<Animator*> solo;
  for (int i : watched) {
    alone.push_back(std::make_unique<test::Harness>(R"({"objects": [{"template": "HumanoidRig", "name": "F"}]})"));
    ASSERT_TRUE(alone.back()->ok) << alone.back()->log();
    solo.push_back(alone.back()->find("F")->find<Animator>());
    start(solo.back(), i);
  }
  for (int f = 0; f < 40; ++f) {
    // Both copies start the fade before the same frame. It lasts 0.05 seconds, or three frames, so
    // the remaining frames cover both the blend and the shot playing at full weight.
    if (f == 20)
      for (std::size_t k = 0; k < solo.size(); ++k) {
        solo[k]->cross_fade("Fire_Pistol", 0.05f, 3);
        figures[watched[k]]->cross_fade("Fire_Pistol", 0.05f, 3);
      }
    crowd.frames(1);
    for (std::size_t k = 0; k < solo.size(); ++k) {
      alone[k]->frames(1);
      for (int b = 0; b < kBoneCount; ++b) {
        const Transform& want = solo[k]->bone(static_cast<Bone>(b))->transform;
        const Transform& got = figures[watched[k]]->bone(static_cast<Bone>(b))->transform;
        SCOPED_TRACE(std::string("figure ") + std::to_string(watched[k]) + ", frame " + std::to_string(f) + ", " +
                     bone_name(static_cast<Bone>(b)));
        // The comparison is exact on purpose, since a tolerance would hide a pose taken from a
        // neighbouring phase. The first mismatch ends the test, and the trace names figure, frame
        // and bone.
        ASSERT_EQ(got.local_rotation(), want.local_rotation());
        ASSERT_EQ(got.local_position(), want.local_position());
      }
    }
  }
}

// Curves that hold one value are read once when the clip loads; the pose must stay what the
// curves give, for flat, stepped and bulging segments alike.
TEST(Animation, HeldCurvesSampleAsTheCurvesDo) {
  // Equal key values don't make a curve flat: the third one has 7 at both keys but slopes of 3 and
  // -3 between them, so reading it once would lose the bulge. The last curve does move and must
  // not be taken for a held one.
  const json curves[] = {
      {{"keys", {{0, -12}, {2, -12}}}},
      {{"keys", {{0, 5, 0, "inf"}, {1, 5, 0, 0}, {2, 5}}}},
      {{"keys", {{0, 7, 0, 3}, {1, 7, -3, 0}}}},
      {{"keys", {{0, -0.0}, {1, -0.0}}}},
      {{"keys", {{0, 30}}}},
      {{"keys", {{0, 0}, {1, 40}}}, {"post", "pingpong"}},
  };
  for (const json& c : curves) {
    SCOPED_TRACE(c.dump());
    // The z axis always holds 3, so the clip mixes a held curve with the one under test. The y
    // axis has no curve and must read as 0.
    json j = {{"length", 2}, {"bones", {{"Head", {{"rotation", {{"x", c}, {"z", {{"keys", {{0, 3}, {2, 3}}}}}}}}}}}};
    AnimClip clip;
    std::string e;
    ASSERT_TRUE(AnimClip::from_json(j, "c", clip, e)) << e;
    std::string ce;
    const Curve x = Curve::from_json(c, ce);
    const Curve z = Curve::from_json(j["bones"]["Head"]["rotation"]["z"], ce);
    // The times include both zeros, key times, points between keys, and times before the first key
    // and past the clip's length. The expected pose evaluates the curves at the very same t.
    for (float t : {0.0f, -0.0f, 0.37f, 1.0f, 1.5f, 2.0f, 3.25f, -1.0f}) {
      Pose pose;
      clip.sample(t, pose);
      EXPECT_EQ(pose.rot[static_cast<int>(Bone::Head)], euler_to_quat({x.evaluate(t), 0, z.evaluate(t)})) << "t " << t;
    }
  }
}
