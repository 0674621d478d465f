// A damaged preference store never costs the player a launch, and costs him nothing that can
// still be read: each store below is put in the data folder, the real game starts on it (start
// scene, then level 1), and the test checks the log line, what was restored and what the store
// still holds afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// Statements run on the file as another program (or an older build) would write it.
void sql(const std::string& file, const std::string& text) {
  // Opening creates the file when there is none, so a case can build a store from nothing, but the
  // folder must exist already.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << text;
  // The message was allocated by SQLite and must go back through its own free, which accepts null
  // when the statements succeeded.
  sqlite3_free(err);
  sqlite3_close(db);
}

// The store as the game itself leaves it: level 1, 350 of money, three outfits worn.
void sound_store(const std::string& data) {
  eng::Log log;
  log.set_quiet(true);
  eng::Prefs p(log);
  ASSERT_TRUE(p.open(data));
  // Nine keys are written in all: level, money, count, three owned names and three worn pieces.
  // The case that loses the index page expects this 9 in its log line.
  p.set_int("_n_level", 1);
  p.set_float("_Many", 350);
  const std::vector<std::string> owned = {"Suit_Mech", "Rifle", "Mask_Visor"};
  p.set_int("_str_dress_S.Count", static_cast<int>(owned.size()));
  for (std::size_t i = 0; i < owned.size(); ++i) p.set_string("_str_dress_S" + std::to_string(i), owned[i]);
  p.set_string("Body", "Suit_Mech");
  p.set_string("Ataka", "Rifle");
  p.set_string("Mask", "Mask_Visor");
}

// Each row's second string is pasted as raw SQL, so it brings its own quotes and may fill several
// columns: {"_n_level", "'int', 1, 0"} becomes VALUES('_n_level', 'int', 1, 0). The number of
// values must match `columns`.
std::string table_of(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& columns) {
  std::string s = "CREATE TABLE prefs(" + columns + ");";
  for (auto& [key, values] : rows) s += "INSERT INTO prefs VALUES('" + key + "', " + values + ");";
  return s;
}

// Starts the game on `data` and runs it until level 1's room routine has restored the outfits.
struct Launch : test::Harness {
  explicit Launch(const std::string& data) : Harness("", &game::register_types, {}, data) { frames(8); }
  game::Unit* hero() { return game::HERO::_ ? game::HERO::_->_Unit.get() : nullptr; }
  // NaN equals nothing, so a level that did not load fails the money comparison instead of passing
  // by chance.
  float money() { return game::PROTO::_ ? game::PROTO::_->_many : std::nanf(""); }
  // No case expects -99, so a missing ALL shows as a wrong level rather than a crash.
  int level() { return game::ALL::_ ? game::ALL::_->_n_level : -99; }
  std::string worn(const char* what) {
    game::Unit* u = hero();
    if (!u) return "<no hero>";
    // The names are compared by content, and anything other than "Body" or "Ataka" means the mask.
    // The casts give the three pointer types the common base that the conditional needs.
    const eng::Component* c = what == std::string("Body")    ? static_cast<const eng::Component*>(u->_Body.get())
                              : what == std::string("Ataka") ? static_cast<const eng::Component*>(u->_Ataka.get())
                                                             : static_cast<const eng::Component*>(u->_Mask.get());
    // An empty slot gives "", which stays distinct from "<no hero>" in a failure message.
    return c ? c->object().name : "";
  }
};

struct Scene {
  float money;
  std::vector<std::string> owned;
  std::string body, ataka, mask;
};

// What level 1 gives a player whose store holds nothing.
Scene first_launch() {
  std::string dir = test::temp_dir("first");
  Scene s;
  {
    // The inner block ends the game before its folder is removed; `s` holds copies and outlives
    // it.
    Launch g(dir + "/data");
    EXPECT_TRUE(g.ok) << g.log();
    s = {g.money(), g.hero() ? g.hero()->_str_dress_S : std::vector<std::string>{}, g.worn("Body"), g.worn("Ataka"),
         g.worn("Mask")};
  }
  fs::remove_all(dir);
  return s;
}

int lines_with(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search resumes one character after each hit. A message logged twice therefore counts 2 and
  // fails the cases that want exactly 1.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// One way to spoil a store and what the launch must make of it. `make` gets an existing, empty
// data folder.
struct Damage {
  const char* what;
  std::function<void(const std::string& data)> make;
  std::vector<std::string> log;  // each appears exactly once
  int level;                     // the level the start-up reads
  float money;                   // NaN: the level's own amount
};

// Marks "expect what a first launch gives". NaN can be told from every real amount, including 0,
// but only with isnan, since it does not equal itself.
const float kScene = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(DamagedSaves, EachStoreStartsTheGameRestoresWhatIsSoundAndLogsOnce) {
  const std::string db = "/prefs.db";
  const Damage cases[] = {
      {"index page cut off: every value is still in the table",
       [&](const std::string& d) {
         sound_store(d);
         // Two pages of 4096 bytes stay, which keeps the table and drops the index behind it, so
         // all nine rows can still be read by walking the table.
         fs::resize_file(d + db, 2 * 4096);
       },
       {"prefs.db is damaged", "keeping the 9 that still read soundly"},
       1,
       350},
      {"cut inside the table: nothing can be read",
       [&](const std::string& d) {
         sound_store(d);
         // The first page stays whole, but just 100 bytes of the next one do, so the table is
         // known while its rows are gone.
         fs::resize_file(d + db, 4096 + 100);
       },
       {"prefs.db is damaged", "keeping the 0 that still read soundly"},
       0,
       kScene},
      {"garbage bytes",
       [&](const std::string& d) { test::write_file(d + db, std::string(4096 * 3, '\x5a')); },
       {"file is not a database"},
       0,
       kScene},
      {"a table of an older layout without kinds",
       [&](const std::string& d) {
         // The `value` column has no declared type, so SQLite keeps each literal as written: 1 as
         // an integer, 350.5 as a real, the name as text. Nothing else in the row tells the kind.
         sql(d + db, table_of({{"_n_level", "1"}, {"_Many", "350.5"}, {"Body", "'Suit_Mech'"}}, "key TEXT, value"));
       },
       {"prefs table has columns (key TEXT, value)", "keeping the 3 that still read soundly"},
       1,
       350.5f},
      {"a table with a column more",
       [&](const std::string& d) {
         sql(d + db, table_of({{"_n_level", "'int', 1, 0"}, {"_Many", "'float', 75.0, 0"}},
                              "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value, changed INTEGER"));
       },
       {"prefs table has columns (key TEXT PRIMARY KEY, kind TEXT NOT NULL, value, changed INTEGER)",
        "keeping the 2 that still read soundly"},
       1,
       75},
      {"a table with nothing to read",
       [&](const std::string& d) {
         // Neither column has a name the store uses, so the one row is not counted as readable
         // even though SQLite itself reads it without trouble.
         sql(d + db, table_of({{"_n_level", "x'01'"}}, "name TEXT, data BLOB"));
       },
       {"prefs table has columns (name TEXT, data BLOB)", "keeping the 0 that still read soundly"},
       0,
       kScene},
      {"wrong kinds for every key",
       [&](const std::string& d) {
         // The file is sound here and just the kinds are wrong. The text "350" must not be turned
         // into 350 of money, nor the float 1 into level 1.
         eng::Log log;
         eng::Prefs p(log);
         ASSERT_TRUE(p.open(d));
         p.set_float("_n_level", 1);
         p.set_string("_Many", "350");
         p.set_string("_str_dress_S.Count", "3");
         p.set_int("_str_dress_S0", 4);
         p.set_float("Body", 1);
         p.set_int("Ataka", 2);
         p.set_float("Mask", 3);
       },
       {"'_n_level' holds float, asked for int", "'_Many' holds text, asked for float",
        "'_str_dress_S.Count' holds text, asked for int"},
       0,
       kScene},
      {"values that do not fit their kind",
       [&](const std::string& d) {
         // 10000000000 is above the int limit of 2147483647; cut to 32 bits it would pass as
         // 1410065408. The null gets in because `value` is declared without NOT NULL.
         sql(d + db, table_of({{"_n_level", "'int', 10000000000"}, {"_Many", "'float', NULL"}},
                              "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value"));
       },
       {"'_n_level' is marked int but holds integer 10000000000", "'_Many' is marked float but holds null"},
       0,
       kScene},
      {"infinite money",
       [&](const std::string& d) {
         sound_store(d);
         // 9e999 is too large for a double, so SQLite stores infinity. The level row is untouched
         // and must still give 1.
         sql(d + db, "UPDATE prefs SET value = 9e999 WHERE key = '_Many'");
       },
       {"\"_Many\" is inf, not an amount"},
       1,
       kScene},
      {"negative money",
       [&](const std::string& d) {
         sound_store(d);
         sql(d + db, "UPDATE prefs SET value = -50.0 WHERE key = '_Many'");
       },
       {"\"_Many\" is -50"},
       1,
       kScene},
      {"huge count",
       [&](const std::string& d) {
         sound_store(d);
         // The largest int, against three entries that exist. The expected text stops at "0.." so
         // that the upper limit is not fixed here, and the money must come through unharmed.
         sql(d + db, "UPDATE prefs SET value = 2147483647 WHERE key = '_str_dress_S.Count'");
       },
       {"\"_str_dress_S.Count\" is 2147483647, outside 0.."},
       1,
       350},
      {"negative count",
       [&](const std::string& d) {
         sound_store(d);
         sql(d + db, "UPDATE prefs SET value = -3 WHERE key = '_str_dress_S.Count'");
       },
       {"\"_str_dress_S.Count\" is -3, outside 0.."},
       1,
       350},
  };
  // Taken once from an empty store, as the yardstick for each case whose money is kScene.
  const Scene scene = first_launch();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = test::temp_dir("damaged") + "/data";
    fs::create_directories(data);
    c.make(data);
    // Read before the launch, because the game may replace or rewrite the file as soon as it opens
    // it.
    std::string before = test::read_file(data + db);
    {
      Launch g(data);
      ASSERT_TRUE(g.ok) << g.log();
      ASSERT_NE(game::PROTO::_.get(), nullptr) << "level 1 did not load";
      // Level scenes start at build index 2, so level 0 is scene 2 and level 1 is scene 3.
      EXPECT_NE(g.w().scene_by_index(2 + c.level), nullptr);
      EXPECT_EQ(g.level(), c.level);
      EXPECT_FLOAT_EQ(g.money(), std::isnan(c.money) ? scene.money : c.money);
      // Copied before the further frames run, so "exactly once" covers the launch itself.
      std::string log = g.log();
      for (const std::string& line : c.log) EXPECT_EQ(lines_with(log, line), 1) << line << " in\n" << log;
      // The game keeps playing on what it could restore.
      g.frames(30);
      EXPECT_NE(game::HERO::_.get(), nullptr);
    }
    // A damaged file is kept byte for byte for whoever wants to dig in it.
    if (fs::exists(data + db + ".corrupt-1")) {
      // Cases whose file was not moved aside have no such copy and skip this comparison.
      EXPECT_EQ(test::read_file(data + db + ".corrupt-1"), before);
    }
    fs::remove_all(fs::path(data).parent_path());
  }
}

TEST(DamagedSaves, RowsTheGameCannotUseAreLeftInTheStoreForALaterBuild) {
  std::string data = test::temp_dir("kept") + "/data";
  fs::create_directories(data);
  sql(data + "/prefs.db",
      table_of({{"_n_level", "'float', 1.0"}, {"Body", "'text', 'Suit_Of_The_Future'"}, {"Mask", "'colour', 'red'"}},
               "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value"));
  {
    Launch g(data);
    ASSERT_TRUE(g.ok) << g.log();
    // The stored 1.0 is a float, so it does not count as a level number and the start falls back
    // to 0.
    EXPECT_EQ(g.level(), 0);
  }
  eng::Log log;
  eng::Prefs p(log);
  ASSERT_TRUE(p.open(data));
  // The level was read as 0, yet the row must still be the float 1.0: falling back must not write
  // the default over it. The same goes for the unknown outfit and the unknown kind "colour".
  EXPECT_EQ(p.kind_of("_n_level"), "float");
  EXPECT_FLOAT_EQ(p.get_float("_n_level"), 1);
  EXPECT_EQ(p.get_string("Body"), "Suit_Of_The_Future");
  EXPECT_EQ(p.kind_of("Mask"), "colour");
  fs::remove_all(fs::path(data).parent_path());
}

// The outfit cases need the level's hub to sell the shop template's pieces. A worn piece
// expected as "" is the one the level itself gives.
TEST(DamagedSaves, OutfitNamesTheShopDoesNotSellAreSkippedOneByOne) {
  struct Case {
    const char* what;
    std::vector<std::string> owned;
    std::string body, ataka, mask;
    std::vector<std::string> want_owned;
    std::string want_body, want_ataka, want_mask;
    std::vector<std::string> log;
  } cases[] = {
      {"one owned name unknown, worn weapon unknown",
       {"Suit_Guard", "Laser_Gun", "Mask_Cap", "Pistol"},
       "Suit_Guard",
       "Laser_Gun",
       "Mask_Cap",
       {"Suit_Guard", "Mask_Cap", "Pistol"},
       "Suit_Guard",
       "",
       "Mask_Cap",
       {"\"_str_dress_S1\" names \"Laser_Gun\", which the shop does not sell",
        "\"Ataka\" names \"Laser_Gun\", which the shop does not sell"}},
      {"a worn piece that was never owned is not put on for free",
       {"Suit_Guard", "Mask_Cap", "Pistol"},
       "Suit_Mech",
       "Pistol",
       "",
       {"Suit_Guard", "Mask_Cap", "Pistol"},
       "",
       "Pistol",
       "",
       {"\"Body\" names \"Suit_Mech\", which is not owned"}},
      {"names with control bytes and the clone suffix",
       {"Rifle(Clone)", std::string("Rif\nle"), "Rifle"},
       "",
       "Rifle",
       "",
       {"Rifle"},
       "",
       "Rifle",
       "",
       {"names \"Rifle(Clone)\"", "\"Body\" names \"\""}},
  };
  const Scene scene = first_launch();
  // Turns an expected "" into the piece the level itself gives, and leaves a named piece as it is.
  auto or_scene = [](const std::string& want, const std::string& level) { return want.empty() ? level : want; };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = test::temp_dir("outfit") + "/data";
    {
      // This block closes the store before the game opens the same file.
      eng::Log log;
      eng::Prefs p(log);
      ASSERT_TRUE(p.open(data));
      p.set_int("_str_dress_S.Count", static_cast<int>(c.owned.size()));
      // Entries are numbered from 0, which is why the log names the second one, "Laser_Gun", as
      // `_str_dress_S1`.
      for (std::size_t i = 0; i < c.owned.size(); ++i) p.set_string("_str_dress_S" + std::to_string(i), c.owned[i]);
      p.set_string("Body", c.body);
      p.set_string("Ataka", c.ataka);
      p.set_string("Mask", c.mask);
    }
    Launch g(data);
    ASSERT_TRUE(g.ok) << g.log();
    ASSERT_NE(game::PROTO::_.get(), nullptr);
    // With nothing for sale every owned name would be unknown and the expectations meaningless.
    // The skip leaves the whole test, not just this case.
    if (game::PROTO::_->_dress_name_S.empty())
      GTEST_SKIP() << "level 1's hub sells nothing yet (PROTO._pref_Shop is not set)";
    ASSERT_NE(g.hero(), nullptr);
    // Compared in order: the names that remain keep their sequence and close the gap a skipped one
    // leaves.
    EXPECT_EQ(g.hero()->_str_dress_S, c.want_owned);
    EXPECT_EQ(g.worn("Body"), or_scene(c.want_body, scene.body));
    EXPECT_EQ(g.worn("Ataka"), or_scene(c.want_ataka, scene.ataka));
    EXPECT_EQ(g.worn("Mask"), or_scene(c.want_mask, scene.mask));
    std::string log = g.log();
    for (const std::string& line : c.log) EXPECT_EQ(lines_with(log, line), 1) << line << " in\n" << log;
    fs::remove_all(fs::path(data).parent_path());
  }
}

// A count far beyond anything we write must not cost the player his outfits: the entries that
// exist are read, and the next save writes a sound count again.
TEST(DamagedSaves, AHugeCountStillRestoresTheEntriesThatExist) {
  std::string data = test::temp_dir("huge") + "/data";
  fs::create_directories(data);
  sound_store(data);
  sql(data + "/prefs.db", "UPDATE prefs SET value = 2147483647 WHERE key = '_str_dress_S.Count'");
  {
    Launch g(data);
    ASSERT_TRUE(g.ok) << g.log();
    EXPECT_EQ(g.worn("Ataka"), "Rifle");
    EXPECT_EQ(g.worn("Body"), "Suit_Mech");
    // Saves from the restored list, so the count written is the number of outfits in hand, not the
    // number that was read.
    game::GAME::_->fn_Save_Dress();
  }
  eng::Log log;
  eng::Prefs p(log);
  ASSERT_TRUE(p.open(data));
  // Three, for the entries 0 to 2 of the sound store. The game has ended by now, so this reads
  // what it left on disk.
  EXPECT_EQ(p.get_int("_str_dress_S.Count"), 3);
  fs::remove_all(fs::path(data).parent_path());
}
