// The interface canvas as the game drives it: a small screen (tests/fixtures/ui/screen.json)
// laid out at phone sizes, pressed and tapped through scripted input, and read back from the
// dump the outside checks use.
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

namespace {

const std::string kScreen = std::string(ARCADE_FIXTURES) + "/ui/screen.json";

void no_game_types(eng::Registry&) {}

// Loads the screen fixture into a harness and records button clicks by object name. The click
// handlers capture `this`, so a Screen has to stay at the address where it was built.
struct Screen {
  Screen(std::vector<std::string> args, const std::string& input = "")
      : scratch(test::temp_dir("ui")), h(kScreen, &no_game_types, with_input(args, input)) {
    EXPECT_TRUE(h.ok) << h.log();
    for (const char* name :
         {"Canvas/Play", "Canvas/Back", "Canvas/Menu", "Overlay/Toast", "Canvas/Hidden", "Canvas/Plain/Orphan"})
      if (auto* o = h.find(name)) {
        // Clicks are recorded under the object's own name, such as "Play", and not under the path
        // used to find it.
        std::string n = o->name;
        o->find<eng::Button>()->add_click([this, n] { clicks.push_back(n); });
      }
  }
  ~Screen() { std::filesystem::remove_all(scratch); }
  // Called while h is being initialised, so it may use scratch but not h or clicks. An empty
  // script adds no argument, and the run then has no scripted input.
  std::vector<std::string> with_input(std::vector<std::string> args, const std::string& input) {
    if (input.empty()) return args;
    test::write_file(scratch + "/in.txt", input);
    args.insert(args.end(), {"--input", scratch + "/in.txt"});
    return args;
  }
  // The path must name an object with a RectTransform, since both lookups are dereferenced
  // directly.
  glm::vec4 rect(const std::string& path) { return h.find(path)->find<eng::RectTransform>()->screen_rect(); }
  bool on_ui() { return h.w().input.pointer_on_ui; }

  // Declaration order matters: members are initialised from top to bottom, and building h already
  // writes the input script into scratch.
  std::string scratch;
  test::Harness h;
  std::vector<std::string> clicks;
};

// Rectangles are x, y, width and height in pixels, with y counted upward from the bottom of the
// screen.
void expect_rect(glm::vec4 got, glm::vec4 want, const std::string& what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " [" << i << "]";
}

}  // namespace

TEST(UiLayout, ReferenceElementsScaleByScreenHeight) {
  for (glm::vec2 size : {glm::vec2(720, 1480), glm::vec2(1080, 2340)}) {
    std::string arg = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    SCOPED_TRACE(arg);
    std::string dump = test::temp_dir("ui-dump");
    Screen s({"--size", arg, "--dump", dump + "/d.json"});
    s.h.frames(1);
    // The reference height is 2960 and only the height sets the scale: 1480 / 2960 = 0.5, so Play,
    // 400 by 200 units at (40, 60), becomes 200 by 100 pixels at (20, 30). For 1080x2340 the
    // factor is about 0.79.
    float k = size.y / 2960;
    // Corner anchors: bottom-left, and top-right on a screen narrower than the reference.
    expect_rect(s.rect("Canvas/Play"), {40 * k, 60 * k, 400 * k, 200 * k}, "Play");
    expect_rect(s.rect("Canvas/Coins"), {size.x - 320 * k, size.y - 120 * k, 300 * k, 100 * k}, "Coins");
    // Stretch anchors: a panel inset from the screen, and a bar across its top.
    expect_rect(s.rect("Canvas/Panel"), {50 * k, 100 * k, size.x - 100 * k, size.y - 200 * k}, "Panel");
    // At 720x1480 the bar runs from y 1375 to 1425, which puts its top 5 pixels, or 10 units,
    // below the panel's top at 1430.
    expect_rect(s.rect("Canvas/Panel/Bar"), {50 * k, size.y - 210 * k, size.x - 100 * k, 100 * k}, "Bar");
    expect_rect(s.rect("Canvas/Shade"), {0, 0, size.x, size.y}, "Shade");

    ASSERT_TRUE(s.h.app->write_outputs());
    auto d = nlohmann::json::parse(test::read_file(dump + "/d.json"));
    // The dump is already parsed, so the folder can go before the next ASSERT, which would leave
    // the test early on failure.
    std::filesystem::remove_all(dump);
    std::map<std::string, nlohmann::json> rects;
    for (auto& o : d["objects"])
      if (o.contains("rect")) rects[o["path"]] = o["rect"];
    ASSERT_TRUE(rects.count("Canvas/Play"));
    glm::vec4 top_left(rects["Canvas/Play"][0], rects["Canvas/Play"][1], rects["Canvas/Play"][2],
                       rects["Canvas/Play"][3]);
    // The dump measures y downward from the top. The top edge of Play is 60 + 200 = 260 units
    // above the bottom, hence size.y - 260 * k, which is 1350 at 720x1480.
    expect_rect(top_left, {40 * k, size.y - 260 * k, 400 * k, 200 * k}, "dumped Play");
    EXPECT_EQ(rects["Canvas"], nlohmann::json({0.0, 0.0, size.x, size.y}));
    EXPECT_FALSE(rects.count("Canvas/Plain")) << "an object without a RectTransform has no rect";
    EXPECT_FALSE(rects.count("Canvas/Plain/Orphan")) << "nor has anything below it";
  }
}

TEST(UiLayout, TransformAndAnchoredPositionStayInStep) {
  Screen s({});
  s.h.frames(1);
  auto* play = s.h.find("Canvas/Play");
  auto* rt = play->find<eng::RectTransform>();
  // The pivot sits at the bottom-left anchor: local position is the anchor point plus the offset.
  EXPECT_EQ(glm::vec2(play->transform.local_position()), glm::vec2(-720 + 40, -1480 + 60));

  // The canvas is 1440 by 2960 units with its origin in the centre, so the bottom-left anchor is
  // at (-720, -1480). Moving to (-700, -1400) leaves an offset of (20, 80), which is (10, 40) in
  // pixels at scale 0.5.
  play->transform.set_local_position({-700, -1400, 0});
  EXPECT_EQ(rt->anchored_position(), glm::vec2(20, 80));
  expect_rect(rt->screen_rect(), {10, 40, 200, 100}, "moved by its Transform");

  // The opposite direction: the offset (100, 100) from the anchor at (-720, -1480) must show up in
  // the Transform as (-620, -1380).
  rt->set_anchored_position({100, 100});
  EXPECT_EQ(glm::vec2(play->transform.local_position()), glm::vec2(-620, -1380));

  // Takes pixels and not canvas units: the screen centre (360, 740) divided by the scale 0.5 is
  // (720, 1480) units from the bottom-left anchor.
  rt->set_screen_position({360, 740});
  EXPECT_EQ(rt->anchored_position(), glm::vec2(720, 1480));

  // Local scale shrinks about the pivot, and takes the children with it.
  auto* menu = s.h.find("Canvas/Menu");
  menu->transform.set_local_scale({0.5f, 0.5f, 1});
  // The menu shrinks from 300x150 to 150x75 pixels around its centre (360, 740). The badge ends at
  // x 410 + 25 = 435 and y 752.5 + 25 = 777.5, which is still the menu's top-right corner.
  expect_rect(s.rect("Canvas/Menu"), {285, 702.5f, 150, 75}, "Menu at half scale");
  expect_rect(s.rect("Canvas/Menu/Badge"), {410, 752.5f, 25, 25}, "Badge in its top-right corner");
}

TEST(UiLayout, DrawListFollowsSortOrderAndSiblingOrder) {
  Screen s({});
  s.h.frames(1);
  std::vector<eng::Graphic*> list;
  s.h.w().ui->draw_list(list);
  std::vector<std::string> names;
  for (auto* g : list) names.push_back(g->object().name);
  // The list runs from back to front: Badge follows its parent Menu and comes before the next
  // sibling, while Toast is last because its canvas has the higher sort order.
  EXPECT_EQ(names, (std::vector<std::string>{"Play", "Back", "Menu", "Badge", "Coins", "Bar", "Shade", "Toast"}));
}

TEST(UiPointer, TopmostElementTakesThePress) {
  struct Case {
    const char* what;
    float x, y;  // top-left pixels at 720x1480
    bool on_ui;
    const char* click;  // "" for none
  } cases[] = {
      {"corner button", 120, 1400, true, "Play"},
      {"button over the panel behind it", 360, 740, true, "Menu"},
      {"child image of a button", 485, 690, true, "Menu"},
      {"panel behind, outside the button", 360, 560, true, "Back"},
      {"canvas of higher sort order, listed first", 150, 740, true, "Toast"},
      {"text without a button blocks the press", 650, 30, true, ""},
      {"empty screen: the game gets it", 700, 700, false, ""},
  };
  std::string script;
  int f = 1;
  // Each case takes three frames: press, release and one idle frame. The presses fall on frames 1,
  // 4, 7 and so on, in step with the three frames(1) calls in the loop below.
  for (auto& c : cases) {
    script += std::to_string(f) + " down " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    script += std::to_string(f + 1) + " up\n";
    f += 3;
  }
  Screen s({}, script);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.clicks.clear();
    s.h.frames(1);
    EXPECT_EQ(s.on_ui(), c.on_ui) << "on the press";
    EXPECT_TRUE(s.clicks.empty()) << "clicks wait for the release";
    s.h.frames(1);
    // The release frame still belongs to the interface, so the game does not take it for a touch
    // of its own; the flag drops one frame later.
    EXPECT_EQ(s.on_ui(), c.on_ui) << "on the release";
    // An empty click string means that no handler may run, so the expected list is then empty and
    // not a list holding "".
    EXPECT_EQ(s.clicks, c.click[0] ? std::vector<std::string>{c.click} : std::vector<std::string>{});
    s.h.frames(1);
    EXPECT_FALSE(s.on_ui()) << "after the release";
  }
}

TEST(UiPointer, ClickNeedsPressAndReleaseOnTheSameLiveButton) {
  Screen s({},
           "1 down 120 1400\n2 move 360 740\n3 up\n"  // dragged off Play onto Menu
           "5 down 700 700\n6 move 120 1400\n7 up\n"  // began on the empty screen
           "9 down 120 1400\n10 up\n"                 // Play, made non-interactable in between
           "12 down 120 1400\n13 up\n");              // Play, shrunk to nothing like a closing banner
  s.h.frames(3);
  EXPECT_TRUE(s.on_ui()) << "a drag that began on a button stays with the interface";
  // Runs frames 4 to 7. The second gesture ends over Play at frame 7, yet the pointer is not
  // counted as on the interface, because what matters is where the press began.
  s.h.frames(4);
  EXPECT_FALSE(s.on_ui());
  EXPECT_TRUE(s.clicks.empty());

  auto* play = s.h.find("Canvas/Play");
  s.h.frames(1);
  play->find<eng::Button>()->interactable = false;
  s.h.frames(2);
  EXPECT_TRUE(s.clicks.empty());

  play->find<eng::Button>()->interactable = true;
  play->transform.set_local_scale(glm::vec3(0));
  s.h.frames(1);
  EXPECT_FALSE(s.on_ui());
  s.h.frames(1);
  EXPECT_TRUE(s.clicks.empty());
}

TEST(UiPointer, PressFeedbackTintsAndShrinksTheButton) {
  Screen s({}, "1 down 120 1400\n30 up\n");
  // The press at frame 1 is held until frame 30, so at frame 20 the button is still down and the
  // feedback has had time to build up.
  s.h.frames(20);
  auto* play = s.h.find("Canvas/Play");
  auto* img = play->find<eng::Image>();
  EXPECT_LT(img->final_color().g, 0.9f);
  EXPECT_LT(play->find<eng::RectTransform>()->screen_rect().z, 200);
  // Brings the run to frame 50, 20 frames after the release. The colour is then compared exactly,
  // so the tint has to finish at the base colour and not merely come close to it.
  s.h.frames(30);
  EXPECT_EQ(img->final_color(), img->color);
  EXPECT_FLOAT_EQ(play->find<eng::RectTransform>()->screen_rect().z, 200);
}

TEST(UiTap, ScriptedTapClicksByPath) {
  // A "#n" step picks a child by its index, counted from 0. Canvas/#2/#0 is the badge inside Menu,
  // and tapping it clicks the menu, the button that contains it. The unknown path must leave a log
  // message and no click.
  Screen s({"--size", "1080x2340"}, "1 tap Canvas/#0\n4 tap Canvas/#2/#0\n7 tap Canvas/Nowhere\n");
  s.h.frames(9);
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"Play", "Menu"}));
  EXPECT_NE(s.h.log().find("tap: no interface element at Canvas/Nowhere"), std::string::npos) << s.h.log();
}

namespace {

struct Counter : eng::Behaviour {
  int bumps = 0;
  void bump() { ++bumps; }
};

// The scene file can refer to an operation only by its registered text name, so "bump" here has to
// match the click_method string.
void counter_types(eng::Registry& reg) { reg.add<Counter>("Counter").method("bump", &Counter::bump); }

// Returns the scene as JSON text with the method name pasted in, so one layout serves both the
// working and the misspelt wiring. The button lies on a canvas of its own and reaches Game by
// name.
std::string wired(const std::string& method) {
  return R"({"objects": [{"name": "Game", "components": [{"type": "Counter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Go", "components": [{"type": "RectTransform", "size_delta": [400, 400]}, {"type": "Image"},
        {"type": "Button", "click_target": "Game", "click_method": ")" +
         method + R"("}]}]}]})";
}

}  // namespace

TEST(UiTap, ButtonWiredInTheSceneCallsTheNamedOperation) {
  test::Harness h(wired("bump"), &counter_types);
  ASSERT_TRUE(h.ok) << h.log();
  glm::vec2 at;
  // The button sets a size but no position, and it lands in the middle of the 720x1480 screen at
  // (360, 740).
  ASSERT_TRUE(h.w().tap_point("Canvas/Go", at));
  EXPECT_EQ(at, glm::vec2(360, 740));
  h.frames(1);
  h.find("Canvas/Go")->find<eng::Button>()->click();
  EXPECT_EQ(h.find("Game")->find<Counter>()->bumps, 1);

  test::Harness bad(wired("jump"), &counter_types);
  // A wrong method name does not make the scene fail to load. It is reported in the log by the
  // time the first frame has run.
  ASSERT_TRUE(bad.ok);
  bad.frames(1);
  EXPECT_NE(bad.log().find("button Canvas/Go: click_method 'jump' is not an operation of any behaviour on Game"),
            std::string::npos)
      << bad.log();
}

// Every case puts one faulty component on the object Canvas/Bad. Loading must fail, and the log
// must name both the object and the field or value at fault, so that whoever edits the scene can
// find it.
TEST(UiScene, BrokenFieldsAreRefusedByName) {
  struct Case {
    const char* component;
    const char* expect;
  } cases[] = {
      {R"({"type": "Canvas", "match": 2})", "Canvas.match: match must be 0 to 1"},
      {R"({"type": "Canvas", "reference_resolution": [0, 2960]})", "Canvas.reference_resolution"},
      {R"({"type": "Text", "alignment": "centre"})", "unknown alignment 'centre'"},
      {R"({"type": "Image", "fill_method": "radial"})", "unknown fill method 'radial'"},
      {R"({"type": "Image", "fill_amount": 1.5})", "Image.fill_amount: fill_amount must be 0 to 1"},
      {R"({"type": "RectTransform", "pivot": [0.5]})", "RectTransform.pivot"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.component);
    test::Harness h(
        std::string(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Bad", "components": [)") +
        c.component + "]}]}]}");
    EXPECT_FALSE(h.ok);
    EXPECT_NE(h.log().find("Canvas/Bad"), std::string::npos) << h.log();
    EXPECT_NE(h.log().find(c.expect), std::string::npos) << h.log();
  }
}
