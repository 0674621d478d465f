// The program killed while it writes the store, again and again: every restart must find a
// sound store in which each key holds the value it had before or one the game wrote since.
//
// The debug keys make it save every frame: V wins the level (the level number, the money and
// the outfits are written), M then adds 100 to the money. So within one run the stored money
// only ever steps up by 100 from what the run restored, and the level number counts up.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "support/Harness.h"
#include "support/Program.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 16;
constexpr int kScriptFrames = 5000;

using Values = std::map<std::string, std::string>;  // key -> "kind:value" as stored

std::optional<double> number(const Values& v, const std::string& key) {
  auto it = v.find(key);
  if (it == v.end()) return std::nullopt;
  return std::stod(it->second.substr(it->second.find(':') + 1));
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(KillDuringWrites, EveryRestartFindsASoundStoreWithOldOrNewValues) {
  std::string dir = test::temp_dir("kill");
  std::string data = dir + "/data", db = data + "/prefs.db", log = data + "/game.log";
  {
    std::string script;
    for (int f = 1; f <= kScriptFrames; ++f) script += std::to_string(f) + " key V\n" + std::to_string(f) + " key M\n";
    test::write_file(dir + "/save.input", script);
  }
  const std::vector<std::string> args = {"--headless", "--quiet", "--data", data, "--input", dir + "/save.input"};
  std::mt19937 rng(20240611);
  Values before;  // the store as the last restart found it
  int wins_logged = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t pid = test::start(args);
    ASSERT_GT(pid, 0);
    // Wait for the first win of this run, so the kill lands while the saving goes on.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int wins = wins_logged;
    while (wins == wins_logged && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      wins = count_of(test::read_file(log), "_finish:");
    }
    ASSERT_GT(wins, wins_logged) << "the game never started saving:\n" << test::read_file(log);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed, status " << status;
    wins_logged = count_of(test::read_file(log), "_finish:");

    test::StoreFile now = test::read_store(db);
    ASSERT_EQ(now.integrity, "ok");
    ASSERT_TRUE(now.values.count("_n_level")) << "a win was logged but its level number is gone";
    // Money: what the run restored, plus whole steps of 100 from the M key.
    double old_money = number(before, "_Many").value_or(0);
    // Money not written yet is the starting 0; once written it must never go missing.
    double money = number(now.values, "_Many").value_or(before.count("_Many") ? -1 : 0);
    EXPECT_GE(money, old_money) << "money went back";
    EXPECT_DOUBLE_EQ(std::fmod(money - old_money, 100), 0) << "a money value the game never wrote: " << money;
    // The rest never changes within a run: each key is exactly what it was, or newly there.
    for (auto& [key, value] : now.values) {
      if (key == "_Many" || key == "_n_level") continue;
      if (!before.count(key)) continue;
      EXPECT_EQ(value, before[key]) << key;
    }
    for (auto& [key, value] : before) EXPECT_TRUE(now.values.count(key)) << key << " was lost";
    EXPECT_EQ(now.values["_n_level"].rfind("int:", 0), 0u) << now.values["_n_level"];
    before = now.values;
  }

  // A last, unhurried launch: the store opens as it is, nothing is moved aside, money is kept.
  pid_t pid = test::start({"--headless", "--quiet", "--data", data, "--frames", "12"});
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string text = test::read_file(log);
  EXPECT_EQ(count_of(text, "prefs:"), 0) << text;
  EXPECT_FALSE(fs::exists(db + ".corrupt-1"));
  EXPECT_EQ(test::read_store(db).values["_Many"], before["_Many"]);
  fs::remove_all(dir);
}
