/*
 * Checks the analytics and haptics recorders by what they leave behind: JSON-lines files,
 * in-memory lists and warnings in game.log. The fixture gives every test its own temporary folder
 * with a log opened inside it, and the recorders are pointed at that same folder. After a call the
 * tests parse the file again through records() while the recorder is still open, so a buffered or
 * split line shows up as a wrong record count. The failure tests aim open() at a path that cannot
 * exist and then check that the in-memory list still grows.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// The process id separates test binaries running in parallel, the counter separates calls within
// one process, and the clock value separates runs that happen to reuse a process id.
fs::path services_dir() {
  static int counter = 0;
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path p = fs::temp_directory_path() / ("eng-services-" + std::to_string(getpid()) + "-" +
                                            std::to_string(++counter) + "-" + std::to_string(stamp));
  fs::create_directories(p);
  return p;
}

// A file that does not exist gives an empty vector, so a test expecting no log lines passes
// whether game.log is empty or was never created.
std::vector<std::string> lines_of(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Parsed with order kept, so a test can see the fields come out in the order they are written.
std::vector<ordered_json> records(const fs::path& p) {
  std::vector<ordered_json> out;
  for (const auto& line : lines_of(p)) {
    try {
      out.push_back(ordered_json::parse(line));
    } catch (const ordered_json::parse_error& e) {
      // ADD_FAILURE records the failure without leaving the function. The bad line is left out of
      // the result, so the callers' size checks fail as well.
      ADD_FAILURE() << p << ": line does not parse (" << e.what() << "): " << line;
    }
  }
  return out;
}

std::vector<std::string> keys_of(const ordered_json& j) {
  std::vector<std::string> out;
  for (const auto& item : j.items()) out.push_back(item.key());
  return out;
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = services_dir();
    log_.set_quiet(true);
    log_.open(dir_.string());
  }
  void TearDown() override {
    // The error_code overload keeps a failed delete from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<std::string> log_lines() const { return lines_of(dir_ / "game.log"); }
  // Gives a folder path whose parent is a regular file. Creating it fails whatever the user's
  // permissions, so the failure tests also work when run as root. The temporary stream closes at
  // the end of its statement, so the file is there before the path is used.
  std::string unwritable() const {
    std::ofstream(dir_ / "plain-file") << "x";
    return (dir_ / "plain-file" / "sub").string();
  }

  fs::path dir_;
  eng::Log log_;
};

TEST_F(ServicesTest, AnalyticsWritesOneFlushedJsonObjectPerEvent) {
  struct Event {
    std::string id;
    double value;
    long frame;
    double time;
  };
  // The second id holds a raw newline, which must be escaped or one event would span two lines.
  // Its frame, 123456789012, does not fit in 32 bits.
  const std::vector<Event> events = {
      {"level_start", 1, 0, 0.0},
      {"quote\" back\\slash\nnewline\ttab", -2.75, 123456789012L, 12.5},
      {"h\xc3\xa9llo \xe2\x9c\x93", 1e-9, -1, 3600.125},
      {"", 0, 7, 0.016},
  };
  eng::Analytics a(log_);
  ASSERT_TRUE(a.open(dir_.string()));
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    a.track(e.id, e.value, e.frame, e.time);
    // Read while the writer is still open: a crash right now must not lose the event.
    auto got = records(dir_ / "analytics.jsonl");
    ASSERT_EQ(got.size(), i + 1);
    const ordered_json& j = got.back();
    EXPECT_EQ(keys_of(j), (std::vector<std::string>{"id", "value", "frame", "time"}));
    EXPECT_EQ(j["id"], e.id);
    // Compared exactly, so the writer must print enough digits for 1e-9 and 3600.125 to parse back
    // to the same double.
    EXPECT_EQ(j["value"].get<double>(), e.value);
    EXPECT_EQ(j["frame"].get<long>(), e.frame);
    EXPECT_EQ(j["time"].get<double>(), e.time);
  }
  std::vector<std::string> ids;
  for (const auto& e : events) ids.push_back(e.id);
  EXPECT_EQ(a.ids(), ids);
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(ServicesTest, AnalyticsAppendsAcrossSessions) {
  {
    // The inner scope destroys the first recorder before the second opens the file, which stands
    // for a finished session.
    eng::Analytics a(log_);
    ASSERT_TRUE(a.open(dir_.string()));
    a.track("first", 1, 1, 0.1);
  }
  eng::Analytics a(log_);
  ASSERT_TRUE(a.open(dir_.string()));
  a.track("second", 2, 2, 0.2);
  auto got = records(dir_ / "analytics.jsonl");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]["id"], "first");
  EXPECT_EQ(got[1]["id"], "second");
  // ids() covers this object's own events: "first" is in the file but is not loaded back.
  EXPECT_EQ(a.ids(), std::vector<std::string>{"second"});
}

TEST_F(ServicesTest, AnalyticsKeepsLinesValidForValuesJsonCannotHold) {
  eng::Analytics a(log_);
  ASSERT_TRUE(a.open(dir_.string()));
  a.track("nan", std::numeric_limits<double>::quiet_NaN(), 1, 0.5);
  a.track("late", 1, 2, std::numeric_limits<double>::infinity());
  a.track("bad\xff", 3, 3, 1.0);

  auto got = records(dir_ / "analytics.jsonl");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0]["value"].is_null());
  EXPECT_TRUE(got[1]["time"].is_null());
  // The stray byte 0xff becomes U+FFFD, the bytes EF BF BD, in the file, while ids() keeps the id
  // exactly as it was passed.
  EXPECT_EQ(got[2]["id"], "bad\xef\xbf\xbd");
  EXPECT_EQ(got[2]["value"], 3.0);
  EXPECT_EQ(a.ids().back(), "bad\xff");

  auto log = log_lines();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("\"nan\" has value nan"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("\"late\" has time inf"), std::string::npos) << log[1];
  EXPECT_NE(log[2].find("not valid UTF-8"), std::string::npos) << log[2];
}

TEST_F(ServicesTest, AnalyticsWithoutAFileStillCountsEvents) {
  std::string bad = unwritable();
  eng::Analytics a(log_);
  EXPECT_FALSE(a.open(bad));
  a.track("x", 1, 1, 1);
  EXPECT_EQ(a.ids(), std::vector<std::string>{"x"});
  auto log = log_lines();
  // The single line comes from open(); the track() call after it must not add another.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(bad + "/analytics.jsonl"), std::string::npos) << log[0];
}

TEST_F(ServicesTest, HapticsRecordsEveryPatternWithItsFrame) {
  const std::vector<std::pair<std::string, long>> plays = {
      {"medium", 10}, {"heavy", 11}, {"tick", 12}, {"", 13}, {"with \"quotes\"\n", 14}};
  eng::Haptics h;
  ASSERT_TRUE(h.open(dir_.string(), log_));
  for (std::size_t i = 0; i < plays.size(); ++i) {
    h.play(plays[i].first, plays[i].second);
    auto got = records(dir_ / "haptics.jsonl");
    ASSERT_EQ(got.size(), i + 1);
    EXPECT_EQ(keys_of(got.back()), (std::vector<std::string>{"haptic", "frame"}));
    EXPECT_EQ(got.back()["haptic"], plays[i].first);
    EXPECT_EQ(got.back()["frame"].get<long>(), plays[i].second);
  }
  std::vector<std::string> names;
  for (const auto& p : plays) names.push_back(p.first);
  EXPECT_EQ(h.patterns(), names);

  // Headless machines have no device: that must be said once, at open, and never per play.
  auto log = log_lines();
  if (!h.rumbles()) {
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("recorded only"), std::string::npos) << log[0];
  } else {
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(ServicesTest, HapticsAppendsAcrossSessionsAndSurvivesReopen) {
  eng::Haptics h;
  ASSERT_TRUE(h.open(dir_.string(), log_));
  h.play("heavy", 1);
  // Opening the same object again must append and not truncate, otherwise "heavy" would be gone
  // from the three records counted below.
  ASSERT_TRUE(h.open(dir_.string(), log_));
  h.play("medium", 2);
  eng::Haptics other;
  ASSERT_TRUE(other.open(dir_.string(), log_));
  other.play("tick", 3);
  auto got = records(dir_ / "haptics.jsonl");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]["haptic"], "heavy");
  EXPECT_EQ(got[1]["haptic"], "medium");
  EXPECT_EQ(got[2]["haptic"], "tick");
}

TEST_F(ServicesTest, HapticsWithoutAFileKeepsPatternsInMemory) {
  eng::Haptics before_open;
  // Playing before open() is allowed: there is no file yet, but the pattern is still remembered.
  before_open.play("medium", 1);
  EXPECT_EQ(before_open.patterns(), std::vector<std::string>{"medium"});

  std::string bad = unwritable();
  eng::Haptics h;
  EXPECT_FALSE(h.open(bad, log_));
  h.play("heavy", 5);
  h.play("bad\xfe", 6);
  EXPECT_EQ(h.patterns(), (std::vector<std::string>{"heavy", "bad\xfe"}));
  int mentions = 0;
  // The comparison adds 1 for a matching line and 0 otherwise. Two plays follow the failed open,
  // so a total of 1 shows that they do not repeat the warning.
  for (const auto& line : log_lines()) mentions += line.find(bad + "/haptics.jsonl") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

}  // namespace
