// Random play through the real program with the game checking its own invariants every frame:
// whatever is tapped, dragged or pressed, nothing crashes and no invariant breaks. The long runs
// play the release build; a shorter one plays the sanitizer build, which reports any use of a
// destroyed object.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

struct Outcome {
  int code;
  std::string log;
};

Outcome run_game(const std::string& args, const std::string& game = ARCADE_GAME) {
  std::string dir = test::temp_dir("monkey");
  test::Exit e = test::run_game("--headless --quiet --data " + dir + " " + args, game);
  Outcome r{e.code, test::read_file(dir + "/game.log") + e.output};
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace

// One test per seed, so that the runs go side by side.
class MonkeySeed : public testing::TestWithParam<const char*> {};

TEST_P(MonkeySeed, RandomPlayKeepsEveryInvariant) {
  ASSERT_FALSE(test::release_game().empty()) << test::kNoReleaseGame;
  Outcome r = run_game(std::string("--monkey ") + GetParam() + " --check --frames 20000", test::release_game());
  EXPECT_EQ(r.code, 0) << r.log.substr(0, 3000);
  EXPECT_EQ(r.log.find("check:"), std::string::npos) << r.log.substr(0, 3000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, testing::Values("1", "7", "2024"));

// About half a minute of the sanitizer build, past the first room's mining and carrying.
TEST(MonkeySanitized, RandomPlayKeepsEveryInvariant) {
  Outcome r = run_game("--monkey 1 --check --frames 4000");
  EXPECT_EQ(r.code, 0) << r.log.substr(0, 3000);
  EXPECT_EQ(r.log.find("check:"), std::string::npos) << r.log.substr(0, 3000);
}

TEST(Monkey, CheckReportsABrokenInvariantAndFailsTheRun) {
  std::string dir = test::temp_dir("check");
  test::write_file(dir + "/s.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
    {"name": "PROTO", "components": [{"type": "PROTO", "_ui_Canvas": "Canvas", "_many": -5}]}]})");
  Outcome r = run_game("--check --frames 3 --scene " + dir + "/s.json");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.log.find("check: frame 1: money: the account is -5"), std::string::npos) << r.log;
  Outcome bad = run_game("--monkey seven --frames 3");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.log.find("--monkey needs a whole number"), std::string::npos) << bad.log;
  std::filesystem::remove_all(dir);
}
