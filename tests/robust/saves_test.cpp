// Saved progress against what a phone does to a game: killed mid-purchase, killed at every step
// of a save, quit while a level loads, another program holding the store, a store that cannot
// be written, a polite SIGTERM. Each runs the real program as a child and reads what it left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"
#include "support/Program.h"

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

namespace {

const std::string kShop = "Canvas/UI_Shop(Clone)/SHOP/";

// A player who owns three pieces and wears them, with 200$ after level 0.
const Values kSeed = {{"_Many", "float:200.0"},         {"_n_level", "int:0"},
                      {"_str_dress_S.Count", "int:3"},  {"_str_dress_S0", "text:Suit_Worker"},
                      {"_str_dress_S1", "text:Pistol"}, {"_str_dress_S2", "text:Mask_Cap"},
                      {"Body", "text:Suit_Worker"},     {"Ataka", "text:Pistol"},
                      {"Mask", "text:Mask_Cap"}};

// Close the help screen, take 300$ with the debug key, then buy the 250$ shotgun in the shop
// and leave the shop open.
const char* kBuyScript =
    "10 tap Canvas/#0\n20 key M\n21 key M\n22 key M\n30 tap Canvas/Game/Hud/Shop\n"
    "35 tap Canvas/UI_Shop(Clone)/SHOP/Lists/#0/Viewport/Content/Items/#1\n"
    "40 tap Canvas/UI_Shop(Clone)/SHOP/Frame/BuyPanel/Buy\n";

Values with(Values v, const Values& changes) {
  for (auto& [k, x] : changes) v[k] = x;
  return v;
}

void seed(const std::string& data, const Values& values) {
  fs::create_directories(data);
  eng::Log log;
  log.set_quiet(true);
  eng::Prefs p(log);
  ASSERT_TRUE(p.open(data));
  eng::Prefs::Batch batch(p);
  for (auto& [key, v] : values) {
    std::string kind = v.substr(0, v.find(':')), value = v.substr(v.find(':') + 1);
    if (kind == "int") p.set_int(key, std::stoi(value));
    if (kind == "float") p.set_float(key, std::stof(value));
    if (kind == "text") p.set_string(key, value);
  }
}

Values stored(const std::string& data) {
  test::StoreFile s = test::read_store(data + "/prefs.db");
  EXPECT_EQ(s.integrity, "ok");
  return s.values;
}

// The store without the level number, which a victory is allowed to move on.
Values progress(Values v) {
  v.erase("_n_level");
  return v;
}

nlohmann::json component(const nlohmann::json& dump, const std::string& type) {
  for (auto& o : dump["objects"])
    if (o["components"].contains(type)) return o["components"][type];
  return {};
}

// The store faults preloaded beside the sanitizers' runtime.
std::vector<std::pair<std::string, std::string>> with_faults(std::vector<std::pair<std::string, std::string>> env) {
  env.emplace_back("LD_PRELOAD", ARCADE_STORE_FAULTS);
  env.emplace_back("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
  return env;
}

std::string game_log(const std::string& data) { return test::read_file(data + "/game.log"); }

}  // namespace

TEST(Saves, APurchaseWithTheShopStillOpenOutlivesAKill) {
  std::string dir = test::temp_dir("buy-kill"), data = dir + "/data";
  seed(data, kSeed);
  test::write_file(dir + "/buy.input", kBuyScript);
  pid_t pid = test::start({"--headless", "--data", data, "--input", dir + "/buy.input"});
  bool saved = test::eventually(60, [&] { return stored(data)["_str_dress_S.Count"] == "int:4"; });
  ::kill(pid, SIGKILL);
  test::wait_for(pid, 10);
  ASSERT_TRUE(saved) << "the purchase never reached the store while the shop was open\n" << game_log(data);

  int status =
      test::wait_for(test::start({"--headless", "--data", data, "--frames", "20", "--dump", dir + "/d.json"}), 60);
  ASSERT_TRUE(test::exited_with(status, 0)) << game_log(data);
  auto dump = nlohmann::json::parse(test::read_file(dir + "/d.json"));
  nlohmann::json hero;
  for (auto& o : dump["objects"])
    if (o["components"].contains("HERO")) hero = o["components"]["Unit"];
  EXPECT_EQ(hero["_str_dress_S"], nlohmann::json({"Suit_Worker", "Pistol", "Mask_Cap", "Shotgun"}));
  std::string weapon = hero["_Ataka"].is_string() ? hero["_Ataka"].get<std::string>() : "";
  EXPECT_TRUE(weapon.ends_with("/Shotgun")) << "the bought weapon is worn again: " << weapon;
  EXPECT_EQ(component(dump, "PROTO")["_many"], 250.0) << "200 + 300 - 250";
  fs::remove_all(dir);
}

// The run buys the shotgun at frame 40 (one save), takes 100$ more at 45 and wins at 50 (the
// level number with the money: one save), then quits. Killing it just before each write or
// sync that reaches the store, in turn, must always leave one of the three whole saves.
TEST(Saves, AKillAtEveryWriteOfASaveLeavesTheWholeOldSaveOrTheWholeNew) {
  std::string dir = test::temp_dir("kill-at");
  test::write_file(dir + "/run.input", std::string(kBuyScript) + "45 key M\n50 key V\n");
  const Values bought = with(kSeed, {{"_Many", "float:250.0"},
                                     {"_str_dress_S.Count", "int:4"},
                                     {"_str_dress_S3", "text:Shotgun"},
                                     {"Ataka", "text:Shotgun"}});
  const Values won = with(bought, {{"_Many", "float:350.0"}, {"_n_level", "int:1"}});
  constexpr int kBatch = 8;
  bool finished = false;
  int points = 0;
  for (int first = 1; !finished && first < 400; first += kBatch) {
    std::vector<std::pair<int, pid_t>> runs;
    for (int n = first; n < first + kBatch; ++n) {
      std::string data = dir + "/" + std::to_string(n);
      seed(data, kSeed);
      test::Launch l;
      l.args = {"--headless", "--quiet", "--data", data, "--input", dir + "/run.input", "--frames", "60"};
      l.env = with_faults({{"ARCADE_KILL_AT", std::to_string(n)}});
      runs.emplace_back(n, test::start(l));
    }
    for (auto& [n, pid] : runs) {
      SCOPED_TRACE("killed before store write or sync " + std::to_string(n));
      std::string data = dir + "/" + std::to_string(n);
      int status = test::wait_for(pid, 120);
      ASSERT_GE(status, 0) << "the run hung";
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << game_log(data);
        EXPECT_EQ(stored(data), won) << "a run that was not killed ends with the victory saved";
        finished = true;
        continue;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      ++points;
      Values now = stored(data);
      EXPECT_TRUE(now == kSeed || now == bought || now == won) << ::testing::PrintToString(now);
    }
  }
  EXPECT_TRUE(finished) << "no run got past its last store write";
  EXPECT_GE(points, 6) << "the purchase and the victory each take several writes";
  fs::remove_all(dir);
}

// Quitting while the level scene loads (the first frames) and while a won level reloads
// (key V at 20, the victory button at 25, the new level loads at the end of frame 26) must not
// write the scene's starting money and outfits over the player's.
TEST(Saves, AQuitWhileALevelLoadsLeavesTheStoredProgress) {
  std::string dir = test::temp_dir("quit-early");
  test::write_file(dir + "/win.input", "10 tap Canvas/#0\n20 key V\n25 tap Canvas/Vic/Next Level\n");
  std::vector<std::pair<std::string, pid_t>> runs;
  auto run = [&](const std::string& name, std::vector<std::string> args) {
    std::string data = dir + "/" + name;
    seed(data, kSeed);
    std::vector<std::string> all = {"--headless", "--quiet", "--data", data};
    all.insert(all.end(), args.begin(), args.end());
    runs.emplace_back(name, test::start(all));
  };
  for (int f = 1; f <= 8; ++f) run("first-" + std::to_string(f), {"--frames", std::to_string(f)});
  for (int f = 24; f <= 30; ++f)
    run("reload-" + std::to_string(f), {"--frames", std::to_string(f), "--input", dir + "/win.input"});
  for (auto& [name, pid] : runs) {
    SCOPED_TRACE(name);
    std::string data = dir + "/" + name;
    ASSERT_TRUE(test::exited_with(test::wait_for(pid, 120), 0)) << game_log(data);
    Values now = stored(data);
    EXPECT_EQ(progress(now), progress(kSeed));
    EXPECT_EQ(now["_n_level"], name.rfind("reload", 0) == 0 ? "int:1" : "int:0");
  }
  fs::remove_all(dir);
}

TEST(Saves, AStoreLockedByAnotherProgramStallsNoFrameAndGetsTheVictoryAfter) {
  std::string dir = test::temp_dir("locked"), data = dir + "/data";
  seed(data, kSeed);
  test::write_file(dir + "/win.input", "10 tap Canvas/#0\n20 key V\n");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((data + "/prefs.db").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE prefs SET value = value WHERE key = 'Body'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  pid_t pid = test::start(
      {"--headless", "--quiet", "--data", data, "--input", dir + "/win.input", "--stats", dir + "/stats.json"});
  bool won = test::eventually(60, [&] { return game_log(data).find("L0_finish:") != std::string::npos; });
  std::this_thread::sleep_for(std::chrono::seconds(5));
  EXPECT_EQ(stored(data)["_n_level"], "int:0") << "the lock held the victory off";
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  bool saved = test::eventually(10, [&] { return stored(data)["_n_level"] == "int:1"; });
  ::kill(pid, SIGTERM);
  int status = test::wait_for(pid, 30);
  ASSERT_TRUE(won) << game_log(data);
  EXPECT_TRUE(saved) << "the victory was kept and written once the lock went\n" << game_log(data);
  EXPECT_TRUE(test::exited_with(status, 0)) << status;
  EXPECT_EQ(progress(stored(data)), progress(kSeed));

  auto stats = nlohmann::json::parse(test::read_file(dir + "/stats.json"));
  // The phases where saves and their retries run. Waiting on the lock cost a second a key; the
  // bound leaves room for a loaded machine and the sanitizers, not for a wait.
  for (const char* phase : {"update", "routines", "store"})
    EXPECT_LT(stats["phases_ms"][phase]["max"].get<double>(), 500) << phase;
  std::string log = game_log(data);
  std::size_t said = 0;
  for (std::size_t at = log.find("holds the file locked"); at != std::string::npos;
       at = log.find("holds the file locked", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << log;
  fs::remove_all(dir);
}

// A sound store that cannot be written: the game plays with what it holds, says why saving is
// off, keeps its saves for later, and never replaces the file.
TEST(Saves, AStoreThatCannotBeWrittenIsStillReadAndNeverReplaced) {
  bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    void (*spoil)(const std::string& data);
    void (*mend)(const std::string& data);
    bool disk_full;
    const char* said;
  } cases[] = {
      {"read-only folder", [](const std::string& d) { ::chmod(d.c_str(), 0555); },
       [](const std::string& d) { ::chmod(d.c_str(), 0777); }, false, "saving is off"},
      {"read-only file", [](const std::string& d) { ::chmod((d + "/prefs.db").c_str(), 0444); },
       [](const std::string& d) { ::chmod((d + "/prefs.db").c_str(), 0666); }, false, "read-only"},
      {"a folder in the journal's place", [](const std::string& d) { fs::create_directory(d + "/prefs.db-wal"); },
       [](const std::string& d) { fs::remove(d + "/prefs.db-wal"); }, false, "saving is off"},
      {"full disk", [](const std::string&) {}, [](const std::string&) {}, true, "the disk is full"},
  };
  const Values player = with(kSeed, {{"_n_level", "int:1"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = test::temp_dir("unwritable"), data = dir + "/data";
    ::chmod(dir.c_str(), 0777);
    seed(data, player);
    std::string before = test::read_file(data + "/prefs.db");
    // Writable by the player who runs the game, until the case takes that away.
    ::chmod(data.c_str(), 0777);
    ::chmod((data + "/prefs.db").c_str(), 0666);
    c.spoil(data);
    test::write_file(dir + "/win.input", "10 tap Canvas/#0\n20 key V\n");
    test::Launch l;
    l.args = {"--headless", "--data", data, "--frames", "30", "--input", dir + "/win.input", "--dump", dir + "/d.json"};
    l.out = dir + "/out.txt";
    l.as_nobody = root;
    if (c.disk_full) l.env = with_faults({{"ARCADE_DISK_FULL", "1"}});
    int status = test::wait_for(test::start(l), 120);
    std::string out = test::read_file(dir + "/out.txt");
    ASSERT_TRUE(test::exited_with(status, 0)) << status << "\n" << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    auto dump = nlohmann::json::parse(test::read_file(dir + "/d.json"));
    EXPECT_EQ(component(dump, "PROTO")["_many"], 200.0) << out;
    EXPECT_EQ(component(dump, "ALL")["_n_level"], 2) << "level 1 was read, then won";
    c.mend(data);
    EXPECT_EQ(test::read_file(data + "/prefs.db"), before) << "the player's file is untouched";
    EXPECT_EQ(progress(stored(data)), progress(player));
    fs::remove_all(dir);
  }
}

// Ways to end a run with no --frames: each goes through the quit path, so the quit save and the
// dump are made. The win saves 200$; the 100$ taken a frame later are left for the quit save.
TEST(Saves, SIGTERMSIGINTAndEscapeEndARunThroughTheQuitPath) {
  struct Case {
    const char* name;
    const char* script;
    int signal;  // sent once the win is in the log; 0 for none
  } cases[] = {
      {"SIGTERM", "30 key V\n31 key M\n", SIGTERM},
      {"SIGINT", "30 key V\n31 key M\n", SIGINT},
      {"Escape", "30 key V\n31 key M\n40 key Escape\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = test::temp_dir("quit"), data = dir + "/data";
    seed(data, kSeed);
    test::write_file(dir + "/run.input", c.script);
    pid_t pid = test::start(
        {"--headless", "--quiet", "--data", data, "--input", dir + "/run.input", "--dump", dir + "/d.json"});
    if (c.signal) {
      ASSERT_TRUE(test::eventually(60, [&] { return game_log(data).find("L0_finish:") != std::string::npos; }));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::kill(pid, c.signal);
    }
    int status = test::wait_for(pid, 60);
    ASSERT_TRUE(test::exited_with(status, 0)) << "status " << status << "\n" << game_log(data);
    EXPECT_TRUE(nlohmann::json::accept(test::read_file(dir + "/d.json")));
    EXPECT_EQ(stored(data)["_Many"], "float:300.0") << "the quit save ran";
    fs::remove_all(dir);
  }
}

// The store reset: what this run still holds of the old progress is never written back, so the
// next launch starts like the first one.
TEST(Saves, AResetStaysResetThroughTheQuitSave) {
  std::string dir = test::temp_dir("reset"), data = dir + "/data";
  seed(data, kSeed);
  {
    test::Harness h("", &game::register_types, {}, data);
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(10);
    ASSERT_TRUE(game::GAME::_ && game::PROTO::_);
    EXPECT_EQ(game::PROTO::_->_many, 200.0f);
    game::GAME::_->fn_Null();
    game::PROTO::_->fn_ui_Shop(true, 0);
    h.frames(2);
    game::PROTO::_->fn_ui_Shop(false, 0);
    h.app->quit();
  }
  EXPECT_EQ(stored(data), Values{});
  fs::remove_all(dir);
}
