// Start-up and level rotation as a player meets them: the level scene of the stored level
// number loads after three frames, dismissing an end screen reloads, and play time is reported.
#include <gtest/gtest.h>

#include "flow/ALL.h"
#include "flow/AnalyticsManager.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"

using namespace eng;
using game::ALL;

namespace {

const std::string kAssets = std::string(ARCADE_FIXTURES) + "/flow";

// Starts the game on the fixture assets instead of its own. The data folder is a parameter so that
// a test can plant a saved level number before the launch.
struct Game : test::Harness {
  explicit Game(const std::string& data = "") : Harness("", &game::register_types, {"--assets", kAssets}, data) {}
  const std::vector<std::string>& events() { return w().analytics->ids(); }
};

}  // namespace

TEST(Start, FirstLaunchLoadsTheFirstLevelInTheThirdFrame) {
  Game g;
  ASSERT_TRUE(g.ok) << g.log();
  // Two frames must leave no trace of a level; the single frame after them makes the third, where
  // it loads.
  g.frames(2);
  EXPECT_TRUE(g.events().empty());
  EXPECT_EQ(g.w().scene_by_index(2), nullptr);
  g.frames(1);
  EXPECT_EQ(g.events(), std::vector<std::string>{"L0_start:0"});
  EXPECT_NE(g.w().scene_by_index(2), nullptr);
  EXPECT_NE(g.log().find("Analitic - L0_start:"), std::string::npos);
}

TEST(Start, StoredLevelPicksTheSceneAndWrapsOutsideZeroAndOne) {
  struct Case {
    int stored;
    const char* event;
    int index;
    int level_after;
  } cases[] = {{1, "L1_start:1", 3, 1},
               {2, "L2_start:2", 2, 0},
               {7, "L7_start:7", 2, 0},
               // Below 0 is no level either: level 0 plays, not the start scene or slot 1.
               {-1, "L-1_start:-1", 2, 0},
               {-5, "L-5_start:-5", 2, 0}};
  for (auto& c : cases) {
    std::string data = test::temp_dir("lvl");
    {
      Log log;
      Prefs p(log);
      p.open(data);
      p.set_int("_n_level", c.stored);
    }
    Game g(data);
    g.frames(4);
    EXPECT_EQ(g.events(), std::vector<std::string>{c.event});
    EXPECT_NE(g.w().scene_by_index(c.index), nullptr) << c.stored;
    EXPECT_EQ(ALL::_->_n_level, c.level_after);
    EXPECT_EQ(g.w().prefs->get_int("_n_level"), c.stored) << "only a victory writes the level number";
    std::filesystem::remove_all(data);
  }
}

TEST(Start, DismissingAnEndScreenReloadsInOneFrameAndCountersSurvive) {
  Game g;
  g.frames(4);
  ALL& all = *ALL::_;
  all._anal_shop = 3;
  GameObject* first = g.w().find_path("Level0");
  ASSERT_NE(first, nullptr);
  // Setting the mode is the whole request: the next frame loads the level again and clears the
  // mode.
  all._game_mode = "Los";
  g.frames(1);
  EXPECT_EQ(g.events(), (std::vector<std::string>{"L0_start:0", "L0_start:0"}));
  // The start scene stays loaded, so one level beside it makes two.
  EXPECT_EQ(g.w().scenes().size(), 2u) << "never two level scenes";
  EXPECT_NE(g.w().scene_by_index(2), nullptr);
  EXPECT_EQ(all._game_mode, "");
  EXPECT_EQ(all._anal_shop, 3);

  // The test raises the level itself, because dismissing the victory screen loads whatever level
  // is set: 1 gives scene 3.
  all._n_level = 1;
  all._game_mode = "Vic";
  g.frames(1);
  EXPECT_EQ(g.events().back(), "L1_start:1");
  EXPECT_NE(g.w().scene_by_index(3), nullptr);
  EXPECT_EQ(g.w().scene_by_index(2), nullptr);
}

TEST(Start, PlayTimeCountsScaledTimeOnly) {
  Game g;
  g.frames(4);
  g.w().time.scale = 0;
  // 61 seconds of frames, enough for a report if unscaled time were counted.
  g.frames(60 * 61);
  EXPECT_EQ(g.events().size(), 1u) << "nothing accrues at time scale 0";
  g.w().time.scale = 1;
  // 3601 frames of 1/60 s, just over one minute.
  g.frames(60 * 60 + 1);
  ASSERT_EQ(g.events().size(), 2u);
  EXPECT_EQ(g.events().back(), "Playtime_reached:1");

  // A frame longer than a minute reports once; the rest follows on later frames.
  auto* am = g.w().find_path("AnalyticsManager")->find<game::AnalyticsManager>();
  // Drops the seconds left over from the steps above, so that the remainder below is exact.
  am->time = 0;
  // 130 s hold two full minutes, but one frame reports one: 130 - 60 leaves 70, and the next frame
  // reports again.
  g.app->frame(130);
  EXPECT_EQ(g.events().back(), "Playtime_reached:2");
  EXPECT_NEAR(am->time, 70, 1e-3);
  g.frames(1);
  EXPECT_EQ(g.events().back(), "Playtime_reached:3");
}

TEST(Start, ABrokenLevelStopsTheRunBeforeAnyLevelIsPlayed) {
  // The levels are read at the first level's load, not at launch: the loading frames come
  // first, and a broken level, the one being opened or the other, stops the run there.
  for (const char* broken : {"l0.json", "l1.json"}) {
    SCOPED_TRACE(broken);
    std::string assets = test::temp_dir("broken-level");
    std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
    test::write_file(assets + "/scenes/" + broken, R"({"objects": [{"name": "Rock", "layer": 99}]})");
    const std::string message = std::string(broken) + ": Rock: layer: expected a whole number 0 to 31, got 99";
    {
      test::Harness g("", &game::register_types, {"--assets", assets});
      ASSERT_TRUE(g.ok) << g.log();
      g.frames(2);
      try {
        g.frames(1);
        ADD_FAILURE() << "the broken level was not refused";
      } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      }
      EXPECT_EQ(g.w().scene_by_index(2), nullptr);
      EXPECT_EQ(g.w().scene_by_index(3), nullptr);
      EXPECT_EQ(g.w().find_path("Level0"), nullptr);
    }
    test::Exit run = test::run_game("--headless --frames 10 --data " + assets + "/data --assets " + assets);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    std::filesystem::remove_all(assets);
  }
}
