/*
 * Exercises a key-value store kept in the SQLite file prefs.db, where a row holds a key, a kind
 * (int, float or text) and a value. The fixture gives every test a private folder and a log, and
 * the tests judge the store by its return values, by the lines in game.log and by what a separate
 * SQLite connection, Raw, finds in the file. Many tests close and reopen the store through inner
 * scopes, so the order of destruction matters. The last part feeds damaged files to open() and
 * checks that the old bytes are moved aside unchanged while a new store starts in their place.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace fs = std::filesystem;

namespace {

// The `what` text only labels the folder. Process id, counter and clock value together keep
// parallel processes, repeated calls and later runs apart.
fs::path fresh_dir(const char* what) {
  static int counter = 0;
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path p = fs::temp_directory_path() / ("eng-" + std::string(what) + "-" + std::to_string(getpid()) + "-" +
                                            std::to_string(++counter) + "-" + std::to_string(stamp));
  fs::create_directories(p);
  return p;
}

// Binary mode keeps the bytes exact for the comparisons with damaged files. A missing file reads
// as an empty string, so checks that the log is "" also hold when no log file exists.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compared as a bool: a failure printing two 36 KB byte strings helps nobody.
::testing::AssertionResult same_bytes(const fs::path& p, const std::string& want) {
  std::string got = read_file(p);
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << p << " holds " << got.size() << " bytes that differ from the " << want.size()
                                       << " expected";
}

// Counts lines, not occurrences: a line holding the needle twice still adds 1. The tests use this
// to show that a warning was given exactly once.
int count_lines_with(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
  return n;
}

// A second connection, as another process would have, to check what really reached the file.
struct Raw {
  sqlite3* db = nullptr;
  // sqlite3_open creates the file when it is missing, and the locked-file test and sql_file()
  // depend on that to build a database from nothing.
  explicit Raw(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
  ~Raw() { sqlite3_close(db); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
  }
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // If the statement failed to prepare, st stays null and the loop is skipped, so the result is
    // an empty vector beside the recorded failure.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The length comes from SQLite and not from a terminator, so a key such as "a\0b" comes back
      // with all 3 bytes. The text is fetched before its size, so the size belongs to the
      // converted text. SQL NULL is shown as "<null>".
      out.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, 0))) : "<null>");
    }
    sqlite3_finalize(st);
    return out;
  }
};

// Reads key as `kind` with a fallback no test stores, and says whether that fallback came back.
bool reads_fallback(const eng::Prefs& p, const std::string& key, const std::string& kind) {
  if (kind == "int") return p.get_int(key, -12345) == -12345;
  if (kind == "float") return p.get_float(key, -1234.5f) == -1234.5f;
  return p.get_string(key, "<fallback>") == "<fallback>";
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_dir("prefs");
    log_.set_quiet(true);
    log_.open(dir_.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string log_text() const { return read_file(dir_ / "game.log"); }
  fs::path db() const { return dir_ / "prefs.db"; }

  fs::path dir_;
  eng::Log log_;
};

TEST_F(PrefsTest, EachKindRoundTripsAndSurvivesReopening) {
  // None of these values equals the fallback 7 used in check(), so a lookup that missed could not
  // pass as a hit.
  const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
  const std::vector<float> floats = {0.1f,
                                     -0.0f,
                                     1e-30f,
                                     FLT_MAX,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  const std::vector<std::string> texts = {
      "", "plain", "h\xc3\xa9llo \xe2\x9c\x93", std::string("a\0b", 3), "line\nbreak", std::string(100000, 'x')};

  // Run twice, on the store that did the writing and on a new one after the first is destroyed, so
  // the same expectations cover both live reads and what was saved.
  auto check = [&](const eng::Prefs& p) {
    for (std::size_t i = 0; i < ints.size(); ++i) {
      std::string key = "i" + std::to_string(i);
      EXPECT_EQ(p.get_int(key, 7), ints[i]) << key;
      EXPECT_EQ(p.kind_of(key), "int");
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
      std::string key = "f" + std::to_string(i);
      float got = p.get_float(key, 7);
      EXPECT_EQ(got, floats[i]) << key;
      // -0.0f == 0.0f is true, so the equality check alone would accept a lost minus sign.
      EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << key;
      EXPECT_EQ(p.kind_of(key), "float");
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string key = "t" + std::to_string(i);
      EXPECT_EQ(p.get_string(key, "fallback"), texts[i]) << key;
      EXPECT_EQ(p.kind_of(key), "text");
    }
  };

  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    for (std::size_t i = 0; i < ints.size(); ++i) p.set_int("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) p.set_float("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < texts.size(); ++i) p.set_string("t" + std::to_string(i), texts[i]);
    check(p);
  }
  eng::Prefs again(log_);
  ASSERT_TRUE(again.open(dir_.string()));
  check(again);
  EXPECT_EQ(log_text(), "");
}

TEST_F(PrefsTest, SetReplacesValueAndKind) {
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  p.set_int("k", 3);
  p.set_string("k", "three");
  EXPECT_EQ(p.kind_of("k"), "text");
  EXPECT_EQ(p.get_string("k"), "three");
  EXPECT_EQ(p.get_int("k", -5), -5);
  // The second set must overwrite the row. One row per key also means that no stale int value can
  // be left for the get_int above to find.
  EXPECT_EQ(Raw(db()).column("SELECT count(*) FROM prefs").at(0), "1");
}

TEST_F(PrefsTest, MissingKeyGivesFallbackWithoutComplaint) {
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_FALSE(p.has("nope"));
  EXPECT_EQ(p.kind_of("nope"), std::nullopt);
  EXPECT_EQ(p.get_int("nope", 9), 9);
  EXPECT_EQ(p.get_float("nope", 2.5f), 2.5f);
  EXPECT_EQ(p.get_string("nope", "dflt"), "dflt");
  EXPECT_EQ(log_text(), "");
}

TEST_F(PrefsTest, WrongKindGivesFallbackAndOneLineNamingBothKinds) {
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  const char* kinds[] = {"int", "float", "text"};
  for (const char* stored : kinds) {
    for (const char* asked : kinds) {
      // Three kinds stored and three asked for make nine pairs; skipping the equal ones leaves the
      // six mismatches.
      if (std::string(stored) == asked) continue;
      SCOPED_TRACE(std::string(stored) + " read as " + asked);
      // The log grows through the whole loop, so every pair gets its own key, for example
      // volume_int_float, and the counts below see only that pair's lines.
      std::string key = std::string("volume_") + stored + "_" + asked;
      if (std::string(stored) == "int") {
        p.set_int(key, 5);
      } else if (std::string(stored) == "float") {
        p.set_float(key, 5.5f);
      } else {
        p.set_string(key, "5");
      }
      EXPECT_TRUE(reads_fallback(p, key, asked));

      std::string log = log_text();
      // The first count shows that the key is named on one line in all, the second that this line
      // has the full wording. Together they rule out an extra warning phrased differently.
      ASSERT_EQ(count_lines_with(log, "'" + key + "'"), 1) << log;
      EXPECT_EQ(count_lines_with(log, "'" + key + "' holds " + stored + ", asked for " + asked), 1) << log;
      EXPECT_TRUE(p.has(key));
    }
  }
}

TEST_F(PrefsTest, RemoveAndDeleteAllStickAcrossReopening) {
  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    p.set_int("a", 1);
    p.set_int("b", 2);
    p.set_string("c", "3");
    p.remove("b");
    // Removing a key that was never stored must be silent, because the log is expected to be empty
    // at the end of the test.
    p.remove("never-there");
    EXPECT_FALSE(p.has("b"));
    EXPECT_TRUE(p.has("a"));
    EXPECT_TRUE(p.has("c"));
  }
  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    EXPECT_FALSE(p.has("b"));
    EXPECT_EQ(p.get_int("a"), 1);
    p.delete_all();
    EXPECT_FALSE(p.has("a"));
    EXPECT_FALSE(p.has("c"));
    // Written after delete_all() on the same open store, to show that clearing removes the rows
    // but leaves the store usable.
    p.set_int("after", 4);
  }
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_FALSE(p.has("a"));
  EXPECT_EQ(p.get_int("after"), 4);
  EXPECT_EQ(log_text(), "");
}

TEST_F(PrefsTest, NaNIsRefusedAndKeepsTheOldValue) {
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  p.set_float("sens", 1.25f);
  p.set_float("sens", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(p.get_float("sens"), 1.25f);
  EXPECT_EQ(count_lines_with(log_text(), "NaN given for 'sens'"), 1) << log_text();
}

TEST_F(PrefsTest, EveryWriteIsVisibleToAnotherConnectionAtOnce) {
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  p.set_int("coins", 250);
  p.set_string("name", "x");

  Raw other(db());
  EXPECT_EQ(other.column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  // Joining kind and value in SQL checks both columns with one string: kind int and value 250 give
  // "int:250".
  EXPECT_EQ(other.column("SELECT kind || ':' || value FROM prefs WHERE key = 'coins'"),
            std::vector<std::string>{"int:250"});

  eng::Prefs second(log_);
  ASSERT_TRUE(second.open(dir_.string()));
  EXPECT_EQ(second.get_int("coins"), 250);
  second.set_int("coins", 300);
  // p opened before `second` wrote 300, so it gets this value only if its reads go to the file and
  // not to a copy taken at open or at its own last write.
  EXPECT_EQ(p.get_int("coins"), 300);
}

TEST_F(PrefsTest, WriteSurvivesProcessDyingWithoutClosing) {
  // The statement runs in a child process, and std::_Exit ends it without running destructors or
  // exit handlers. The store is therefore never closed, and the values read by the parent
  // afterwards must have reached the file during the set calls themselves.
  EXPECT_EXIT(
      {
        eng::Log quiet;
        quiet.set_quiet(true);
        auto* p = new eng::Prefs(quiet);
        p->open(dir_.string());
        p->set_int("level", 12);
        p->set_string("skin", "red");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_EQ(p.get_int("level"), 12);
  EXPECT_EQ(p.get_string("skin"), "red");
}

TEST_F(PrefsTest, KeysAreStoredLiterally) {
  // The keys cover SQL quoting, pattern wildcards, the empty key, and the pair "a" and "a\0b",
  // which would collapse into one if keys were cut at the NUL. Each value repeats its key, so a
  // mix-up between two keys shows in the value read back.
  const std::vector<std::string> keys = {"it's",  "\"quoted\"", "'; DROP TABLE prefs; --", "x' OR '1'='1",
                                         "%_*?1", "a",          std::string("a\0b", 3),    ""};
  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    for (const auto& k : keys) p.set_string(k, "v:" + k);
    for (const auto& k : keys) EXPECT_EQ(p.get_string(k), "v:" + k) << k;
  }
  Raw raw(db());
  auto stored = raw.column("SELECT key FROM prefs");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), std::set<std::string>(keys.begin(), keys.end()));
  // The sets compare contents in any order but hide duplicates, so the row count is checked as
  // well.
  EXPECT_EQ(stored.size(), keys.size());
}

TEST_F(PrefsTest, DamagedRowsReadAsFallbackAndAreKept) {
  // value_sql is pasted into the INSERT as an SQL literal, so it decides the stored type as well
  // as the value: '12' with its quotes is stored as text, where a bare 12 would be an integer.
  // 10000000000 is a valid SQLite integer but is above INT_MAX, 2147483647, and 1e300 is a valid
  // double that no float can hold.
  struct Case {
    const char* kind;
    const char* value_sql;
    const char* asked;
    const char* complaint;
  };
  const Case cases[] = {
      {"bool", "1", "int", "has unknown kind 'bool'"},
      {"int", "'12'", "int", "is marked int but holds text"},
      {"int", "10000000000", "int", "is marked int but holds integer 10000000000, out of int range"},
      {"int", "2.5", "int", "is marked int but holds a real"},
      {"int", "NULL", "int", "is marked int but holds null"},
      {"float", "1e300", "float", "is marked float but holds a real out of float range"},
      {"float", "X'00'", "float", "is marked float but holds a blob"},
      {"text", "X'00ff'", "text", "is marked text but holds a blob"},
      {"text", "7", "text", "is marked text but holds an integer"},
  };
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  Raw raw(db());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string key = "row" + std::to_string(i);
    SCOPED_TRACE(key + ": " + c.kind + " " + c.value_sql);
    // Written through the second connection because the store's own setters keep kind and value in
    // agreement. The INSERT names no columns, so it relies on the table order key, kind, value.
    raw.exec("INSERT INTO prefs VALUES('" + key + "', '" + c.kind + "', " + c.value_sql + ")");

    EXPECT_TRUE(reads_fallback(p, key, c.asked));
    EXPECT_EQ(count_lines_with(log_text(), "'" + key + "' " + c.complaint), 1) << log_text();
    // kind_of() reports the stored kind as it is, even the unknown "bool", although the value
    // cannot be read.
    EXPECT_EQ(p.kind_of(key), c.kind);
  }
  EXPECT_EQ(raw.column("SELECT count(*) FROM prefs").at(0), std::to_string(std::size(cases)));

  // An integer in a float row is not damage: 2 converts to 2.0f and is returned.
  raw.exec("INSERT INTO prefs VALUES('whole', 'float', 2)");
  EXPECT_EQ(p.get_float("whole"), 2.0f);
}

TEST_F(PrefsTest, EmptyFileIsAValidEmptyStore) {
  // SQLite accepts a file of zero bytes as a database without tables, so this must not be handled
  // like a corrupt file and moved aside.
  write_file(db(), "");
  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    EXPECT_FALSE(p.has("any"));
    p.set_int("k", 1);
  }
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.corrupt-1"));
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_EQ(p.get_int("k"), 1);
  EXPECT_EQ(log_text(), "");
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemory) {
  write_file(dir_ / "plain-file", "x");
  // The parent of this path is a regular file, so neither the folder nor a database inside it can
  // be created.
  std::string bad = (dir_ / "plain-file" / "sub").string();
  eng::Prefs p(log_);
  EXPECT_FALSE(p.open(bad));
  p.set_int("k", 5);
  EXPECT_EQ(p.get_int("k"), 5);
  EXPECT_EQ(count_lines_with(log_text(), bad + "/prefs.db"), 1) << log_text();
  EXPECT_EQ(count_lines_with(log_text(), "only this session"), 1) << log_text();
}

TEST_F(PrefsTest, LockedFileIsNotMistakenForDamage) {
  Raw holder(db());
  holder.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)");
  holder.exec("INSERT INTO prefs VALUES('k', 'int', 8)");
  // The exclusive transaction keeps the other connection out while the file itself is sound. The
  // store must report the lock and leave the file where it is, since moving it would take it away
  // from the process still using it.
  holder.exec("BEGIN EXCLUSIVE");
  holder.exec("UPDATE prefs SET value = 9");
  {
    eng::Prefs p(log_);
    EXPECT_FALSE(p.open(dir_.string()));
    EXPECT_FALSE(p.has("k"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.corrupt-1"));
  EXPECT_EQ(count_lines_with(log_text(), "locked"), 1) << log_text();
  // The commit releases the lock, and the later open reads 9, the holder's updated value, which
  // shows that the failed open neither replaced nor changed the file.
  holder.exec("COMMIT");
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_EQ(p.get_int("k"), 9);
}

TEST_F(PrefsTest, JournalCompanionsAreMovedWithTheFile) {
  // The main file lacks the SQLite header, so opening it counts as damage. Three different sizes
  // and fill bytes make it obvious if two of the files were swapped.
  const std::string main(8192, '\x5a'), wal(5000, '\x11'), shm(32768, '\x22');
  write_file(db(), main);
  write_file(dir_ / "prefs.db-wal", wal);
  write_file(dir_ / "prefs.db-shm", shm);
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_TRUE(same_bytes(dir_ / "prefs.db.corrupt-1", main));
  // The suffix goes after the new name, giving prefs.db.corrupt-1-wal, so SQLite would still pair
  // the journal with its database. A journal left at the old name would sit beside the new
  // prefs.db, to which it does not belong.
  EXPECT_TRUE(same_bytes(dir_ / "prefs.db.corrupt-1-wal", wal));
  // The -shm is only an index SQLite rebuilds whenever it opens the journal, so its bytes are not
  // the player's and need not survive; it must still travel with the file it indexes.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.db.corrupt-1-shm"));
  p.set_int("k", 1);
  EXPECT_EQ(p.get_int("k"), 1);
}

// Each case builds the damaged bytes in a scratch folder, so they come from a real store.
struct Damage {
  const char* name;
  std::string (*make)(const fs::path& scratch);
  const char* reason;
};

// The inner scope closes the store before its file is read. In WAL mode recent writes may still be
// in the -wal file, and closing the last connection moves them into prefs.db. The 200 values of
// 100 bytes come to 20000 bytes, enough to spread over several pages for the cases that cut or
// overwrite part of the file.
std::string real_store(const fs::path& scratch) {
  eng::Log quiet;
  quiet.set_quiet(true);
  {
    eng::Prefs p(quiet);
    p.open(scratch.string());
    for (int i = 0; i < 200; ++i) p.set_string("key" + std::to_string(i), std::string(100, 'v'));
  }
  return read_file(scratch / "prefs.db");
}

// Builds a sound SQLite database whose contents do not fit the store. Raw is destroyed before the
// read so that the connection is closed by then.
std::string sql_file(const fs::path& scratch, const std::string& sql) {
  {
    Raw raw(scratch / "other.db");
    raw.exec(sql);
  }
  return read_file(scratch / "other.db");
}

// The reason of a case is a fragment that must appear on exactly one log line. In header_then_junk
// the 15 characters of the signature and its NUL make 16 bytes, and 4080 filler bytes bring the
// file to 4096. truncated_in_header keeps 60 bytes, which is less than the 100-byte SQLite header.
const Damage kDamage[] = {
    {"garbage",
     [](const fs::path&) {
       std::string s;
       // Gives a repeatable byte sequence that starts 7, 138, 18, so it does not begin with the
       // SQLite signature.
       for (int i = 0; i < 5000; ++i) s += static_cast<char>((i * 131 + 7) % 251);
       return s;
     },
     "file is not a database"},
    {"header_then_junk", [](const fs::path&) { return std::string("SQLite format 3", 16) + std::string(4080, '\x7f'); },
     "prefs.db is damaged"},
    {"truncated_in_header", [](const fs::path& s) { return real_store(s).substr(0, 60); }, "prefs.db is damaged"},
    {"truncated_to_half",
     [](const fs::path& s) {
       std::string bytes = real_store(s);
       return bytes.substr(0, bytes.size() / 2);
     },
     "malformed"},
    {"page_overwritten",
     [](const fs::path& s) {
       std::string bytes = real_store(s);
       // With 4096-byte pages this range is exactly page 2. Page 1, with the header and the
       // schema, stays intact, so the file still opens and the fault appears only when the
       // integrity check visits the pages.
       bytes.replace(4096, 4096, std::string(4096, '\xff'));
       return bytes;
     },
     "integrity check failed: *** in database main *** Page 2"},
    {"other_columns",
     [](const fs::path& s) {
       return sql_file(s, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'01');");
     },
     "prefs table has columns (name TEXT, data BLOB)"},
    {"prefs_is_a_view", [](const fs::path& s) { return sql_file(s, "CREATE VIEW prefs AS SELECT 1 AS key;"); },
     "'prefs' is a view"},
};

class DamagedStoreTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
  // Lies inside dir_, so TearDown removes it too, but apart from db(), so building the bytes
  // leaves no prefs.db or journal where the store under test will look.
  fs::path scratch = dir_ / "scratch";
  fs::create_directories(scratch);
  const std::string bytes = GetParam().make(scratch);
  // An empty file is a valid store, so a builder that returned nothing would test something other
  // than damage.
  ASSERT_FALSE(bytes.empty());
  write_file(db(), bytes);

  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    // Rows that still read soundly are kept, and kept whole.
    if (p.has("key0")) {
      EXPECT_EQ(p.get_string("key0"), std::string(100, 'v'));
    }
    p.set_int("fresh", 1);
    EXPECT_EQ(p.get_int("fresh"), 1);
  }
  EXPECT_TRUE(same_bytes(dir_ / "prefs.db.corrupt-1", bytes));
  std::string log = log_text();
  EXPECT_EQ(count_lines_with(log, db().string() + " is damaged"), 1) << log;
  // The space at the end of the needle keeps this from matching longer names such as
  // prefs.db.corrupt-1-wal.
  EXPECT_EQ(count_lines_with(log, "prefs.db.corrupt-1 "), 1) << log;
  EXPECT_EQ(count_lines_with(log, GetParam().reason), 1) << log;
  {
    eng::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_.string()));
    EXPECT_EQ(p.get_int("fresh"), 1);
  }

  // Damages the store a second time while corrupt-1 already exists. The new copy must take the
  // next free number, and the first one must keep its bytes.
  write_file(db(), bytes);
  eng::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_.string()));
  EXPECT_FALSE(p.has("fresh"));
  EXPECT_TRUE(same_bytes(dir_ / "prefs.db.corrupt-1", bytes));
  EXPECT_TRUE(same_bytes(dir_ / "prefs.db.corrupt-2", bytes));
  EXPECT_EQ(count_lines_with(log_text(), "prefs.db.corrupt-2 "), 1) << log_text();
}

// The case names become part of the test names, where GoogleTest allows letters, digits and
// underscores only, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
