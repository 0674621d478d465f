// The program `game` as outside checks run it: options, the dump, and how it refuses a
// broken scene, a malformed input line and a damaged store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace {

// Both fixed options go in front, so a case's own arguments follow them, and the data directory
// lies inside the test's temporary one. Deleting that directory afterwards takes the store and the
// log with it.
test::Exit run_game(const std::string& dir, const std::string& args) {
  return test::run_game("--headless --data " + dir + "/data " + args);
}

// Kid gives no position of its own, so its world position must come out as Root's: 1, 2, 3.
const char* kScene =
    R"({"objects": [{"name": "Root", "position": [1, 2, 3], "children": [{"name": "Kid", "layer": 5}]}]})";

}  // namespace

TEST(Program, DumpsEveryObjectWithItsPathAndPosition) {
  std::string dir = test::temp_dir("prog");
  test::write_file(dir + "/s.json", kScene);
  test::Exit r = run_game(dir, "--frames 5 --scene " + dir + "/s.json --dump " + dir + "/d.json --stats " + dir +
                                   "/st.json" + " --events " + dir + "/ev.jsonl");
  ASSERT_EQ(r.code, 0) << r.output;
  auto d = nlohmann::json::parse(test::read_file(dir + "/d.json"));
  EXPECT_EQ(d["frame"], 5);
  ASSERT_EQ(d["objects"].size(), 2u);
  EXPECT_EQ(d["objects"][1]["path"], "Root/Kid");
  EXPECT_EQ(d["objects"][1]["layer"], 5);
  // Kid's dumped position is the inherited world one; a local position would read 0, 0, 0 here.
  EXPECT_EQ(d["objects"][1]["position"], nlohmann::json({1.0, 2.0, 3.0}));
  auto st = nlohmann::json::parse(test::read_file(dir + "/st.json"));
  EXPECT_EQ(st["frames"], 5);
  EXPECT_TRUE(st["phases_ms"].contains("update"));
  EXPECT_GT(st["peak_rss_mb"].get<double>(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/ev.jsonl"));
  std::filesystem::remove_all(dir);
}

TEST(Program, RefusesBadInputWithAClearMessage) {
  struct Case {
    const char* what;
    std::string scene, input, args;
    // Fragments that must all turn up in the output, in any order.
    std::vector<std::string> expect;
  } cases[] = {
      {"broken scene",
       R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "",
       "",
       {"s.json", "A", "unknown component type 'Nope'"}},
      {"malformed input line", kScene, "0 down 10 10\n\n# fine\n3 jump 1 2\n", "", {"in.txt:4"}},
      {"unknown option", kScene, "", "--fast", {"unknown option --fast"}},
      {"bad frame count", kScene, "", "--frames -3", {"--frames"}},
  };
  for (auto& c : cases) {
    std::string dir = test::temp_dir("bad");
    test::write_file(dir + "/s.json", c.scene);
    // The case's arguments come last, so "--frames -3" follows a good "--frames 2" and must still
    // be refused.
    std::string args = "--frames 2 --scene " + dir + "/s.json " + c.args;
    if (!c.input.empty()) {
      test::write_file(dir + "/in.txt", c.input);
      args += " --input " + dir + "/in.txt";
    }
    test::Exit r = run_game(dir, args);
    EXPECT_NE(r.code, 0) << c.what;
    for (auto& e : c.expect) EXPECT_NE(r.output.find(e), std::string::npos) << c.what << ": " << r.output;
    std::filesystem::remove_all(dir);
  }
}

TEST(Program, GarbageStoreIsMovedAsideAndTheRunGoesOn) {
  std::string dir = test::temp_dir("store");
  std::filesystem::create_directories(dir + "/data");
  std::string junk(3000, '\x5a');
  test::write_file(dir + "/data/prefs.db", junk);
  test::write_file(dir + "/s.json", kScene);
  test::Exit r = run_game(dir, "--frames 3 --scene " + dir + "/s.json --dump " + dir + "/d.json");
  EXPECT_EQ(r.code, 0) << r.output;
  // Byte for byte the same 3000 bytes, so the store was renamed or copied whole before a new one
  // took its place.
  EXPECT_EQ(test::read_file(dir + "/data/prefs.db.corrupt-1"), junk) << "the old bytes are kept";
  EXPECT_NE(r.output.find("prefs.db"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir + "/d.json"));
  std::filesystem::remove_all(dir);
}

TEST(Program, TheTerminalGetsWarningsOnlyUnlessVerbose) {
  // The start scene loads level 0, which writes its start event to the log.
  for (bool verbose : {false, true}) {
    std::string dir = test::temp_dir("quiet");
    // No --scene here, so the program picks its start scene itself.
    test::Exit r = run_game(dir, std::string("--frames 20") + (verbose ? " --verbose" : ""));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(test::read_file(dir + "/data/game.log").find("Analitic - L0_start:"), std::string::npos);
    // Comparing with the flag checks both directions at once: the event must be missing from the
    // terminal without --verbose and present with it, while the log file holds it in either run.
    EXPECT_EQ(r.output.find("Analitic - L0_start:") != std::string::npos, verbose) << r.output;
    std::filesystem::remove_all(dir);
  }
}
