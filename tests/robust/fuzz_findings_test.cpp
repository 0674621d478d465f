// Inputs the fuzz targets (fuzz/) found faults with, kept as fixtures under
// tests/fixtures/robust/: each must now give its clear message and leave the game working.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(ARCADE_FIXTURES) + "/robust/";

}  // namespace

// One byte of the key index changed: the quick check passed it, and then every write failed
// with "database disk image is malformed", so no progress could be saved again.
TEST(FuzzFindings, StoreWithAStaleIndexIsRebuiltKeepingEveryValue) {
  std::string dir = test::temp_dir("stale-index");
  fs::copy_file(kFixtures + "prefs_stale_index.db", dir + "/prefs.db");
  eng::Log log;
  log.set_quiet(true);
  log.open(dir);
  {
    eng::Prefs p(log);
    ASSERT_TRUE(p.open(dir));
    EXPECT_EQ(p.get_int("_n_level"), 1);
    EXPECT_FLOAT_EQ(p.get_float("_Many"), 350.5f);
    EXPECT_EQ(p.get_string("Ataka"), "Rifle");
    EXPECT_EQ(p.get_int("settings.sound", 1), 0);
    p.set_int("_n_level", 7);
    EXPECT_EQ(p.get_int("_n_level"), 7);
  }
  std::string text = test::read_file(dir + "/game.log");
  EXPECT_NE(text.find("prefs.db is damaged (database disk image is malformed)"), std::string::npos) << text;
  EXPECT_NE(text.find("keeping the 10 that still read soundly"), std::string::npos) << text;
  EXPECT_EQ(text.find("cannot save"), std::string::npos) << text;
  eng::Prefs again(log);
  ASSERT_TRUE(again.open(dir));
  EXPECT_EQ(again.get_int("_n_level"), 7);
  fs::remove_all(dir);
}
