// The real level scenes played as a player would: scripted taps and debug keys, then what
// leaves the game (design events, haptics, the store) and what the screens show.
#include "flow/LEVEL.h"

#include <gtest/gtest.h>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/audio/Audio.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

// The script goes to a file before the engine starts, because its path is one of the arguments the
// base class is built with. That is why write_script is static: it runs while no Play exists yet.
struct Play : test::Harness {
  explicit Play(const std::string& script) : Harness("", &game::register_types, {"--input", write_script(script)}) {}
  static std::string write_script(const std::string& script) {
    std::string path = test::temp_dir("script") + "/input.txt";
    test::write_file(path, script);
    return path;
  }
  // This is the live list, so a later call sees what further frames have added.
  const std::vector<std::string>& events() { return w().analytics->ids(); }
  std::vector<std::string> events_from(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : events())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

}  // namespace

// The frame counts follow the script. After 4 frames the tap at frame 5 is still to come, yet the
// start event is already out.
TEST(Level, KeyNClearsEachRoomThenWins) {
  Play p("5 tap Canvas/#0\n20 key N\n40 key N\n60 key N\n80 key N\n");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(4);
  EXPECT_EQ(p.events(), std::vector<std::string>{"L0_start:0"});
  EXPECT_NE(p.w().scene_by_index(2), nullptr);
  // 4 + 76 = 80 frames: the run halts right on the fourth key, where the last room is counted but
  // the level is not yet finished.
  p.frames(76);
  EXPECT_EQ(p.events_from("L0c"), (std::vector<std::string>{"L0c1:0", "L0c2:0", "L0c3:0", "L0c4:0"}));
  EXPECT_TRUE(p.events_from("L0_finish").empty()) << "the last room's pause and final flight come first";
  p.frames(200);
  EXPECT_EQ(p.events().back(), "L0_finish:0");
  EXPECT_EQ(p.w().prefs->get_int("_n_level"), 1);
  EXPECT_TRUE(PROTO::_->_ui_Vic->active_self());
  EXPECT_FALSE(PROTO::_->_ui_Game->active_self());
  std::vector<std::string> heavy, other;
  // Patterns are split into heavy ones, whose number is fixed, and the rest, whose number is left
  // open. A third kind would land in the rest and fail the check below.
  for (auto& h : p.w().haptics->patterns()) (h == "heavy" ? heavy : other).push_back(h);
  EXPECT_EQ(heavy.size(), 4u) << "one per room";
  for (auto& h : other) EXPECT_EQ(h, "medium");
}

TEST(Level, TheFirstFramesShowTheLoadingPictureUntilTheLevelsCamera) {
  std::string cap = test::temp_dir("loading");
  test::Harness h("", &game::register_types, {"--size", "360x740", "--capture", cap, "--capture-every", "1000000"});
  ASSERT_TRUE(h.ok) << h.log();
  // Reduces the frame to three numbers: mean brightness from 0 to 255, and the shares of
  // near-black and of title-coloured pixels. An empty picture leaves all three at 0, which the
  // brightness check then rejects. It uses EXPECT because gtest's ASSERT cannot stand in a
  // function that returns a value.
  auto picture = [&] {
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(h.w().render->read_pixels(px));
    struct {
      double mean = 0, dark = 0, title = 0;
    } st;
    std::size_t n = px.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
      int r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2];
      st.mean += (r + g + b) / 3.0 / static_cast<double>(n);
      // A sum below 60 means the three channels average under 20.
      if (r + g + b < 60) st.dark += 1.0 / static_cast<double>(n);
      // Pale yellow passes; white does not, since its blue of 255 is over the limit.
      if (r > 200 && g > 190 && b < 170) st.title += 1.0 / static_cast<double>(n);
    }
    return st;
  };
  h.frames(1);
  auto first = picture();
  EXPECT_GT(first.mean, 90) << "not a black frame";
  EXPECT_LT(first.dark, 0.01);
  EXPECT_GT(first.title, 0.002) << "the title is written on it";
  EXPECT_EQ(h.log().find("no enabled Camera"), std::string::npos) << h.log();
  h.frames(20);
  ASSERT_NE(h.w().render->main_camera(), nullptr);
  EXPECT_TRUE(h.w().render->main_camera()->main) << "the level's camera took over";
  for (const char* part : {"Loading/Screen", "Loading/Camera"}) {
    // The loading objects are switched off, not destroyed, so they must still be found before
    // their state is read.
    ASSERT_NE(h.find(part), nullptr) << part;
    EXPECT_FALSE(h.find(part)->active_self()) << part;
  }
  std::filesystem::remove_all(cap);
}

TEST(Level, VictoryButtonLoadsTheNextLevelAndDefeatReloads) {
  // Buttons are pressed by child position, so the order of the canvas children and of the buttons
  // on each screen matters here. Frames 10 and 15 win and go on, frames 30 and 35 lose and reload.
  Play p("5 tap Canvas/#0\n10 key V\n15 tap Canvas/#3/#0\n30 key C\n35 tap Canvas/#2/#0\n");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(12);
  EXPECT_EQ(p.events().back(), "L0_finish:0");
  EXPECT_TRUE(PROTO::_->_ui_Vic->active_self());
  EXPECT_EQ(p.w().prefs->get_int("_n_level"), 1);
  p.frames(6);
  EXPECT_EQ(p.events().back(), "L1_start:1");
  EXPECT_EQ(p.w().scene_by_index(2), nullptr);
  EXPECT_NE(p.w().scene_by_index(3), nullptr);
  // Planted between the two loads of level 1, so that the check at the end can tell whether the
  // reload reset it.
  ALL::_->_anal_shop = 4;
  // Frame 22: the new level is up and key C at frame 30 has not come yet.
  p.frames(4);
  ASSERT_TRUE(PROTO::_);
  EXPECT_TRUE(PROTO::_->_ui_Help->active_self()) << "a fresh level starts on the help screen";
  p.frames(16);
  EXPECT_EQ(p.events().back(), "L1_start:1") << "defeat reloads the same level";
  // The last event would read the same had nothing reloaded; the second start is what proves the
  // reload.
  EXPECT_EQ(std::count(p.events().begin(), p.events().end(), "L1_start:1"), 2);
  EXPECT_NE(p.w().scene_by_index(3), nullptr);
  EXPECT_EQ(ALL::_->_anal_shop, 4) << "run counters survive reloads";
}

TEST(Level, WaypointBannerShowsThenShrinksAway) {
  Play p("");
  // The first waypoint of room 1 lies at the hero's feet: its banner starts as the room starts.
  auto banner = [&]() -> GameObject* {
    // Runs from the first frame on, when the hub may not exist yet. The banner is looked up afresh
    // on every call, because a kept pointer would dangle once the clone is gone.
    if (!PROTO::_ || !PROTO::_->_ui_Game) return nullptr;
    for (GameObject* c : PROTO::_->_ui_Game->children())
      if (c->name == "Banner(Clone)") return c;
    return nullptr;
  };
  int waited = 0;
  // The starting frame is not fixed, so the test waits for the banner and counts from there,
  // giving up after 30 frames.
  while (!banner() && waited < 30) {
    p.frames(1);
    ++waited;
  }
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->transform.local_position(), glm::vec3(0, 500, 0));
  // At 60 frames a second the checks fall at about 118, 133 and 153 frames: just before the 2 s
  // mark, inside the half second of shrinking, and just after its end at 150.
  p.frames(118);
  ASSERT_NE(banner(), nullptr);
  EXPECT_EQ(banner()->transform.local_scale().x, 1.0f) << "full size for 2 s";
  p.frames(15);
  ASSERT_NE(banner(), nullptr);
  EXPECT_LT(banner()->transform.local_scale().x, 1.0f);
  p.frames(20);
  EXPECT_EQ(banner(), nullptr) << "gone 0.5 s after";
}

TEST(Level, MoneyAccountRefusesOverdraftAndFormatsTheLabel) {
  Play p("");
  p.frames(5);
  PROTO& hub = *PROTO::_;
  // The rows cover the edges: spending down to exactly 0 is allowed, 9 - 10 is refused and leaves
  // 9, and adding 0 succeeds. 1234567 is below 2^24, so a float holds it exactly.
  struct Case {
    float start, delta;
    bool ok;
    float after;
    const char* label;
  } cases[] = {{10, -10, true, 0, "0$"},
               {9, -10, false, 9, "9$"},
               {12.5f, 0, true, 12.5f, "12.5$"},
               {0, 100, true, 100, "100$"},
               {100, 1234467, true, 1234567, "1234567$"},
               {0, 0.1f, true, 0.1f, "0.1$"}};
  for (auto& c : cases) {
    // Set directly, which leaves the label as the last row wrote it. The refused row expects "9$"
    // after "0$", so the call must rewrite the label even when it returns false.
    hub._many = c.start;
    EXPECT_EQ(hub.fn_Many_Plus(c.delta), c.ok);
    EXPECT_EQ(hub._many, c.after);
    EXPECT_EQ(hub._txt_Dollar->text, c.label);
  }
  // Plain digits below 10^9, the shortest text that reads back as the same float above.
  EXPECT_EQ(number_text(999999936.0f), "999999936");
  // 999999936 is the largest float below 10^9, as floats there lie 64 apart, so these two checks
  // stand on either side of the change of format.
  EXPECT_EQ(number_text(2.5e9f), "2.5e+09");
  // Negative zero must not show its sign.
  EXPECT_EQ(number_text(-0.0f), "0");
}

TEST(Level, MoneyBubblesSumABurstRiseAndVanish) {
  Play p("");
  p.frames(5);
  PROTO& hub = *PROTO::_;
  auto bubbles = [&] {
    std::vector<GameObject*> out;
    for (GameObject* c : GAME::_->object().children())
      if (c->name == "SmsMoney(Clone)") out.push_back(c);
    return out;
  };
  auto text = [](GameObject* b) { return b->find_in_children<TextMesh>()->text; };
  hub.fn_Many_Plus(10);
  hub.fn_Many_Plus(10);
  p.frames(1);
  // One frame after the first two payments, this still joins them: 10 + 10 + 5 = 25.
  hub.fn_Many_Plus(5);
  ASSERT_EQ(bubbles().size(), 1u) << "earnings of one moment share a bubble";
  EXPECT_EQ(text(bubbles()[0]), "+25");
  float y0 = bubbles()[0]->transform.position().y;
  p.frames(30);
  // Half a second later the first bubble is still up but takes no more money, so a second one
  // opens behind it in child order.
  hub.fn_Many_Plus(7);
  ASSERT_EQ(bubbles().size(), 2u);
  EXPECT_EQ(text(bubbles()[1]), "+7");
  EXPECT_GT(bubbles()[0]->transform.position().y, y0 + 0.8f) << "it rises";
  // 75 frames are 1.25 s for the younger bubble and more for the older, so both have run out.
  p.frames(75);
  EXPECT_TRUE(bubbles().empty()) << "each is gone about a second after it showed";
}

TEST(Level, HelpScreenSilencesSoundAndVibration) {
  Play p("");
  p.frames(5);
  PROTO& hub = *PROTO::_;
  hub.fn_Vibro(0, nullptr);
  hub.fn_Sound(5, nullptr);
  EXPECT_TRUE(p.w().haptics->patterns().empty());
  // Hiding the help screen is the one change between the silent calls and the ones that are felt.
  hub._ui_Help->set_active(false);
  hub.fn_Vibro(0, nullptr);
  hub.fn_Vibro(2, nullptr);
  hub.fn_Vibro(1, nullptr);
  // Three calls leave two patterns, in this order, so one of the three codes gives no vibration.
  EXPECT_EQ(p.w().haptics->patterns(), (std::vector<std::string>{"medium", "heavy"}));
}

TEST(Level, SkippingARoomAfterAPlayedOneMovesOnByOneRoom) {
  Play p("5 tap Canvas/#0\n");
  p.frames(10);
  GAME::_->set_b_Next(true);  // room 1 finished normally: the flights run
  // Six seconds, enough for the flights to end and the room number to change.
  p.frames(6 * 60);
  ASSERT_EQ(GAME::_->i_Room, 2);
  Unit& hero = *HERO::_->_Unit;
  ASSERT_TRUE(hero._Agent->warp({14, 0, 0}));  // the hero walked into room 2
  p.frames(5);
  // The parent is measured, not the follow point itself, so the check sees how far the rig was
  // moved by the skip.
  GameObject* rig = GAME::_->follow_point()->parent();
  glm::vec3 rig_before = rig->transform.position();
  GAME::_->fn_Next_But(true);
  p.frames(3);
  EXPECT_EQ(GAME::_->i_Room, 3);
  // Rooms lie 14 m apart along x, so one skip moves the rig by 14. The hero belongs at 2 x 14 =
  // 28; a double step would put him near 42.
  EXPECT_NEAR(rig->transform.position().x, rig_before.x + 14, 1e-3);
  EXPECT_NEAR(HERO::_->object().transform.position().x, 28, 0.6) << "room 3, not room 4";
  EXPECT_EQ(p.events_from("L0c"), (std::vector<std::string>{"L0c1:0", "L0c2:0"}));
}

TEST(Level, DragRunsTheHeroAndTheCameraFollows) {
  // Screen up is away from the camera, which looks along +z.
  Play p("5 tap Canvas/#0\n20 down 360 1100\n21 move 360 1000\n81 up\n");
  p.frames(20);
  GameObject& hero = HERO::_->object();
  glm::vec3 start = hero.transform.position();
  // The finger is held 100 pixels above where it went down for about 60 frames, so 5 m/s gives
  // about 5 m. The limits of 4 and 5.5 leave room for getting up to speed.
  p.frames(61);
  glm::vec3 moved = hero.transform.position() - start;
  EXPECT_NEAR(moved.x, 0, 0.3);
  EXPECT_GT(moved.z, 4.0f) << "about a second at 5 m/s";
  EXPECT_LT(moved.z, 5.5f);
  glm::vec3 follow = GAME::_->follow_point()->transform.position();
  EXPECT_NEAR(glm::distance(follow, hero.transform.position()), 0, 0.2f);
  // The first 30 frames let him come to rest; the next 30 must then show no movement.
  p.frames(30);
  glm::vec3 rest = hero.transform.position();
  p.frames(30);
  EXPECT_NEAR(glm::distance(rest, hero.transform.position()), 0, 0.05f) << "released: he stands";
}

TEST(Level, WalkingThroughTheGateFinishesTheRoomOnce) {
  // Screen right is +x for this camera: the hero walks from just before room 1's gate into it.
  Play p("5 tap Canvas/#0\n20 down 360 1000\n21 move 460 1000\n90 up\n");
  // Placed after the tap at frame 5 and before the finger goes down at frame 20, so the drag
  // starts from here.
  p.frames(19);
  ASSERT_TRUE(HERO::_->_Unit->_Agent->warp({5, 0, 0}));
  p.frames(80);
  EXPECT_EQ(p.events_from("L0c"), std::vector<std::string>{"L0c1:0"});
  // Long enough for the flight into room 2, while a second finish would still show up in the
  // events.
  p.frames(400);
  EXPECT_EQ(GAME::_->i_Room, 2);
  EXPECT_EQ(p.events_from("L0c"), std::vector<std::string>{"L0c1:0"}) << "a spent gate finishes nothing more";
}

TEST(Level, ASkippedRoomsGateCannotFinishTheNextRoom) {
  // Both keys that move on a room are tried, each in a fresh run.
  for (const char* key : {"N", "R"}) {
    Play p(std::string("5 tap Canvas/#0\n20 key ") + key + "\n");
    p.frames(30);
    ASSERT_EQ(GAME::_->i_Room, 2) << key;
    // Found by position: child 0 of the LEVEL object's child 1.
    GameObject* gate = LEVEL::_->object().child(1)->child(0);
    Unit& hero = *HERO::_->_Unit;
    ASSERT_TRUE(hero._Agent->warp(gate->transform.position())) << key;
    // Agent and transform both get the gate's position, so neither still holds the old place when
    // the frames run on.
    hero.object().transform.set_position(gate->transform.position());
    p.frames(300);
    EXPECT_EQ(GAME::_->i_Room, 2) << key << ": walking back through room 1's gate finishes nothing";
    EXPECT_EQ(p.events_from("L0c"), std::vector<std::string>{"L0c1:0"}) << key;
  }
}

TEST(Level, TheHintsArrowHasAHeadAndStaysOnTheLastStepUntilTheRoomIsDone) {
  Play p("5 tap Canvas/#0\n");
  p.frames(12);
  GameObject* hint = p.find("LEVEL/Room 1/Hint");
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->active_self());
  Unit& hero = *HERO::_->_Unit;
  auto stand = [&](glm::vec3 at) {
    ASSERT_TRUE(hero._Agent->warp(at));
    hero.object().transform.set_position(at);
    p.frames(3);
  };
  // Child 0 is the arrow and the waypoints begin at child 2; they are visited in order, up to the
  // last.
  for (std::size_t i = 2; i < hint->child_count(); ++i) stand(hint->child(i)->transform.position());
  glm::vec3 last = hint->children().back()->transform.position();
  // 4 m and 3 m aside make 5 m from the last step, far enough for the arrow to show again.
  stand(last + glm::vec3(-4, 0, -3));
  p.frames(30);
  EXPECT_TRUE(hint->active_self()) << "past its last waypoint the hint still shows";
  GameObject* arrow = hint->child(0);
  ASSERT_TRUE(arrow->active_self());
  glm::vec3 to = last - hero.object().transform.position();
  // Height is dropped so that the direction is compared along the floor. A dot product above 0.99
  // allows about 8 degrees of error.
  to.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(arrow->transform.forward()), glm::normalize(to)), 0.99f)
      << "it points at the last step";
  // A head: the parts reaching furthest ahead spread wider across than the shaft does.
  float shaft = 0, head = 0, tip = 0;
  // The tip must be known before the parts can be sorted, hence two passes.
  for (GameObject* part : arrow->children()) tip = std::max(tip, part->transform.local_position().z);
  for (GameObject* part : arrow->children()) {
    glm::vec3 lp = part->transform.local_position();
    std::vector<MeshRenderer*> r;
    part->find_all_in_children(r);
    ASSERT_FALSE(r.empty());
    // Reach to the side: the offset from the centre line plus half the width. A part 0.2 off
    // centre and 0.3 wide reaches 0.35. Parts within 0.3 of the tip count as head, the others as
    // shaft.
    float half = std::abs(lp.x) + part->transform.local_scale().x / 2;
    (lp.z > tip - 0.3f ? head : shaft) = std::max(lp.z > tip - 0.3f ? head : shaft, half);
  }
  EXPECT_GT(shaft, 0) << "a shaft behind the head";
  EXPECT_GT(head, 1.5f * shaft) << "the front is wider than the shaft";
  stand(last);
  EXPECT_FALSE(arrow->active_self()) << "standing on the last step the arrow hides";
  GAME::_->set_b_Next(true);
  p.frames(3);
  EXPECT_FALSE(hint->active_self()) << "the room's end hides it";
}

TEST(Level, SettingsSwitchSoundAndVibrationAndKeepTheChoice) {
  // Declared outside the block because both runs use it: the first run's store is copied here
  // before that run ends.
  std::string data = test::temp_dir("settings");
  {
    Play p("5 tap Canvas/#0\n20 tap Canvas/Game/Hud/Settings/Sound\n30 tap Canvas/Game/Hud/Settings/Vibrate\n");
    p.frames(40);
    EXPECT_TRUE(p.w().audio->muted());
    EXPECT_FALSE(p.w().haptics->enabled);
    PROTO::_->fn_Vibro(0, nullptr);
    EXPECT_TRUE(p.w().haptics->patterns().empty()) << "vibration off: nothing is felt";
    auto* label = p.find("Canvas/Game/Hud/Settings/Sound/Label")->find<eng::Text>();
    EXPECT_EQ(label->text, "SOUND OFF");
    // The default of 1 matters: a key that was never written would read 1, so 0 proves the choice
    // was stored.
    EXPECT_EQ(p.w().prefs->get_int("settings.sound", 1), 0);
    EXPECT_EQ(p.w().prefs->get_int("settings.vibration", 1), 0);
    // The game's own keys are untouched.
    EXPECT_FALSE(p.w().prefs->has("_Many"));
    // The store outlives the run: copy it for the relaunch.
    std::filesystem::copy(p.data_dir, data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Starts on the copied store with no input, so the switches can be off through the saved values
  // alone.
  test::Harness again("", &game::register_types, {}, data);
  again.frames(10);
  EXPECT_TRUE(again.w().audio->muted()) << "the choice holds at the next launch";
  EXPECT_FALSE(again.w().haptics->enabled);
  std::filesystem::remove_all(data);
}
