// A run is a function of its scene, its input and its seed: two runs of the shipped binary with
// the same three, each from a fresh data folder, leave byte-identical dumps and design events.
// The script plays the first room by hand, wins the level by key, taps through to the second
// level (a reload) and walks there, so the reload's order of work is covered too.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

constexpr const char* kAfterTheFirstRoom =
    "3080 up\n"
    "3100 key V\n"
    "3110 tap Canvas/Vic/Next Level\n"
    "3140 tap Canvas/#0\n"
    "3200 down 360 1000\n"
    "3220 move 440 900\n"
    "3400 move 300 1100\n"
    "3600 up\n";

struct Played {
  std::string dump, events;
};

Played play(const std::string& game, const std::string& script, const std::string& seed) {
  std::string dir = test::temp_dir("same");
  test::Exit e = test::run_game("--headless --quiet --frames 3800 --seed " + seed + " --input " + script + " --data " +
                                    dir + "/data --dump " + dir + "/dump.json --events " + dir + "/ev.jsonl",
                                game);
  EXPECT_EQ(e.code, 0) << e.output;
  return {test::read_file(dir + "/dump.json"), test::read_file(dir + "/ev.jsonl")};
}

}  // namespace

TEST(Determinism, SameSceneInputAndSeedGiveTheSameDumpAndEvents) {
  const std::string game = test::release_game();
  ASSERT_FALSE(game.empty()) << test::kNoReleaseGame;
  std::string dir = test::temp_dir("same-script");
  std::string script = dir + "/play.input";
  test::write_file(script,
                   test::read_file(std::string(ARCADE_FIXTURES) + "/flow/first_room.input") + kAfterTheFirstRoom);

  Played a = play(game, script, "7");
  Played b = play(game, script, "7");
  ASSERT_NE(a.events.find("L0c1:0"), std::string::npos) << "the first room was not finished\n" << a.events;
  ASSERT_NE(a.events.find("L1_start:1"), std::string::npos) << "the second level did not load\n" << a.events;
  EXPECT_FALSE(a.dump.empty());
  EXPECT_TRUE(a.dump == b.dump) << "two runs with the same seed left different dumps";
  EXPECT_TRUE(a.events == b.events) << "two runs with the same seed sent different events\n"
                                    << a.events << "\n---\n"
                                    << b.events;
  EXPECT_FALSE(a.dump == play(game, script, "8").dump) << "the seed never reached the simulation";
}
