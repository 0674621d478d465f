// The whole game played from outside: the player bot plays both level scenes from a fresh data
// folder through the real program, and what leaves the game is checked: the design events in
// order, the stored level and outfits, and that a relaunch wears the same outfits again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"

namespace {

// Both levels take about 200 s of game time; this bounds a bot that got stuck.
constexpr int kMaxFrames = 2 * 15 * 60 * 60;

std::vector<std::string> flow_events(const std::string& file) {
  std::vector<std::string> out;
  std::istringstream in(test::read_file(file));
  for (std::string line; std::getline(in, line);) {
    std::string id = nlohmann::json::parse(line)["id"];
    // Level starts, room clears and level finishes; not play time, shops, the crane's steps.
    static const std::regex flow(R"(L\d+(_start|_finish|c\d+):\d+)");
    if (std::regex_match(id, flow)) out.push_back(id);
  }
  return out;
}

std::vector<std::string> expected_flow(const std::vector<int>& rooms) {
  std::vector<std::string> out;
  for (int level = 0; level < static_cast<int>(rooms.size()); ++level) {
    std::string n = std::to_string(level);
    out.push_back("L" + n + "_start:" + n);
    for (int r = 1; r <= rooms[static_cast<std::size_t>(level)]; ++r)
      out.push_back("L" + n + "c" + std::to_string(r) + ":" + n);
    out.push_back("L" + n + "_finish:" + n);
  }
  out.push_back("L2_start:2");
  return out;
}

int room_count(const std::string& scene) {
  auto j = nlohmann::json::parse(test::read_file(std::string(ARCADE_ASSETS) + "/scenes/" + scene));
  for (auto& o : j["objects"])
    if (o["name"] == "LEVEL") return static_cast<int>(o["children"].size()) - 1;
  return -1;
}

}  // namespace

TEST(Autoplay, PlaysBothLevelsFromAFreshDataFolder) {
  const std::string game = test::release_game();
  ASSERT_FALSE(game.empty()) << test::kNoReleaseGame;
  std::string dir = test::temp_dir("e2e");
  test::Exit played = test::run_game("--headless --quiet --autoplay --frames " + std::to_string(kMaxFrames) +
                                         " --data " + dir + "/data --events " + dir + "/ev.jsonl",
                                     game);
  ASSERT_EQ(played.code, 0) << played.output;

  EXPECT_EQ(flow_events(dir + "/ev.jsonl"), expected_flow({room_count("level1.json"), room_count("level2.json")}))
      << test::read_file(dir + "/data/game.log").substr(0, 4000);
  eng::Log log;
  eng::Prefs prefs(log);
  ASSERT_TRUE(prefs.open(dir + "/data"));
  EXPECT_EQ(prefs.get_int("_n_level"), 2);
  // The bot buys outfits: enough of them that the store dresses the hero again at a level start.
  EXPECT_GE(prefs.get_int("_str_dress_S.Count"), 3);
  std::string weapon = prefs.get_string("Ataka");
  ASSERT_FALSE(weapon.empty()) << "a bought weapon is worn and stored";

  // A relaunch with the same data folder wears it again (the level loads three frames in).
  test::Exit again =
      test::run_game("--headless --quiet --frames 30 --data " + dir + "/data --dump " + dir + "/dump.json", game);
  ASSERT_EQ(again.code, 0) << again.output;
  auto dump = nlohmann::json::parse(test::read_file(dir + "/dump.json"));
  bool worn = false;
  for (auto& o : dump["objects"]) {
    std::string path = o["path"];
    if (path.starts_with("Hero/") && path.ends_with("/" + weapon)) worn = true;
  }
  EXPECT_TRUE(worn) << weapon << " is not on the hero after the relaunch";
  std::filesystem::remove_all(dir);
}
