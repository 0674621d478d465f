// Random play through the real program with the game checking its own invariants every frame:
// whatever is tapped, dragged or pressed, nothing crashes (the sanitizer build reports any use of
// a destroyed object) and no invariant breaks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Harness.h"

namespace {

struct Outcome {
  int code;
  std::string log;
};

Outcome run_game(const std::string& args) {
  std::string dir = test::temp_dir("monkey");
  std::string cmd = std::string(ARCADE_GAME) + " --headless --quiet --data " + dir + " " + args + " 2>" + dir + "/err.txt";
  int status = std::system(cmd.c_str());
  Outcome r{WEXITSTATUS(status), test::read_file(dir + "/game.log") + test::read_file(dir + "/err.txt")};
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace

// One test per seed, so that the runs go side by side.
class MonkeySeed : public testing::TestWithParam<const char*> {};

TEST_P(MonkeySeed, RandomPlayKeepsEveryInvariant) {
  Outcome r = run_game(std::string("--monkey ") + GetParam() + " --check --frames 20000");
  EXPECT_EQ(r.code, 0) << r.log.substr(0, 3000);
  EXPECT_EQ(r.log.find("check:"), std::string::npos) << r.log.substr(0, 3000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeed, testing::Values("1", "7", "2024"));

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
