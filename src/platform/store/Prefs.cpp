#include "platform/store/Prefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kColumns = "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value";
// The one read, on a writable store and on a file opened only for reading alike.
constexpr const char* kGet = "SELECT kind, value FROM prefs WHERE key = ?1";

// Keys come from outside the game; one with a newline or control bytes must not break the log.
std::string shown(std::string_view s) {
  std::string out = "'";
  for (unsigned char c : s) {
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

std::string column_text(sqlite3_stmt* st, int col) {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Stmt {
  sqlite3_stmt* st = nullptr;
  ~Stmt() { sqlite3_finalize(st); }
};

// Statements are kept for the store's lifetime, so each use must leave them clean again.
struct Rewind {
  sqlite3_stmt* st;
  ~Rewind() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

bool bind_text(sqlite3_stmt* st, int index, std::string_view text) {
  return sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

enum class Health { good, damaged, unusable };

struct Verdict {
  Health health;
  std::string reason;
  bool locked = false;  // another program holds the file: nothing about it can be told now
};

// Only a file SQLite calls damaged is moved aside. A locked file, a full disk or a permission
// problem says nothing about the bytes, and moving the file then would cost the player their
// settings for a passing fault.
Verdict from_error(sqlite3* db) {
  int code = sqlite3_errcode(db) & 0xff;
  std::string msg = sqlite3_errmsg(db);
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return {Health::damaged, msg};
  return {Health::unusable, msg, code == SQLITE_BUSY || code == SQLITE_LOCKED};
}

// Why a write failed, as a player or a support person would want it said.
std::string write_error(sqlite3* db) {
  switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program holds the file locked";
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return "the file or its folder is read-only";
    case SQLITE_CANTOPEN:
      return "a file beside it cannot be made (" + std::string(sqlite3_errmsg(db)) + ")";
    default:
      return sqlite3_errmsg(db);
  }
}

bool has_table(sqlite3* db) {
  Stmt q;
  const char* sql = "SELECT 1 FROM sqlite_schema WHERE name = 'prefs' AND type = 'table'";
  return sqlite3_prepare_v2(db, sql, -1, &q.st, nullptr) == SQLITE_OK && sqlite3_step(q.st) == SQLITE_ROW;
}

Verdict examine(sqlite3* db) {
  {
    Stmt q;
    // The full check: the quick one passes an index that no longer matches its table, on which
    // every later write fails.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q.st, nullptr) != SQLITE_OK) return from_error(db);
    int rc = sqlite3_step(q.st);
    if (rc != SQLITE_ROW) return from_error(db);
    std::string first = column_text(q.st, 0);
    if (first != "ok") {
      // The report can run to hundreds of rows with newlines inside; a few on one line say enough.
      std::string report = first;
      for (int rows = 1; rows < 4 && sqlite3_step(q.st) == SQLITE_ROW; ++rows) report += "; " + column_text(q.st, 0);
      for (char& c : report) {
        if (c == '\n') c = ' ';
      }
      return {Health::damaged, "integrity check failed: " + report};
    }
  }
  {
    Stmt q;
    const char* sql = "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE";
    if (sqlite3_prepare_v2(db, sql, -1, &q.st, nullptr) != SQLITE_OK) return from_error(db);
    int rc = sqlite3_step(q.st);
    if (rc == SQLITE_DONE) return {Health::good, ""};
    if (rc != SQLITE_ROW) return from_error(db);
    std::string type = column_text(q.st, 0);
    if (type != "table") return {Health::damaged, "'prefs' is a " + type + ", not a table"};
  }
  Stmt q;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &q.st, nullptr) != SQLITE_OK) return from_error(db);
  std::string found;
  int rc;
  while ((rc = sqlite3_step(q.st)) == SQLITE_ROW) {
    if (!found.empty()) found += ", ";
    found += column_text(q.st, 1);
    std::string type = column_text(q.st, 2);
    if (!type.empty()) found += " " + type;
    if (sqlite3_column_int(q.st, 5) != 0) found += " PRIMARY KEY";
    if (sqlite3_column_int(q.st, 3) != 0) found += " NOT NULL";
  }
  if (rc != SQLITE_DONE) return from_error(db);
  if (!same_ignoring_case(found, kColumns)) {
    return {Health::damaged, "prefs table has columns (" + found + "), expected (" + std::string(kColumns) + ")"};
  }
  return {Health::good, ""};
}

// A folder that cannot even be listed must end the search, not make every name look taken.
bool taken(const fs::path& p, std::error_code& err) {
  std::error_code ec;
  fs::file_type type = fs::symlink_status(p, ec).type();
  if (ec && type != fs::file_type::not_found) err = ec;
  return type != fs::file_type::not_found;
}

// The companions follow SQLite's naming, so prefs.db.corrupt-N opens with its own journal if
// anyone wants to dig the old values out. No earlier rescue is ever overwritten.
std::string move_aside(const std::string& file, std::string& target) {
  const char* companions[] = {"-wal", "-shm"};
  for (unsigned n = 1;; ++n) {
    target = file + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    bool busy = taken(target, ec) || taken(target + "-wal", ec) || taken(target + "-shm", ec);
    if (ec) return ec.message();
    if (busy) continue;
    fs::rename(file, target, ec);
    if (ec) return ec.message();
    for (const char* c : companions) {
      if (!taken(file + c, ec)) continue;
      fs::rename(file + c, target + c, ec);
      if (ec) return "moved the file but not its " + std::string(c) + " companion: " + ec.message();
    }
    return "";
  }
}

}  // namespace

namespace {

bool known_kind(std::string_view kind) { return kind == "int" || kind == "float" || kind == "text"; }

// What a row of a known kind holds instead of a value of that kind; empty when it is sound.
std::string unsound(const Prefs::Row& row) {
  switch (row.type) {
    case SQLITE_INTEGER:
      if (row.kind == "float") return "";
      if (row.kind == "int" && row.i >= INT_MIN && row.i <= INT_MAX) return "";
      return row.kind == "int" ? "integer " + std::to_string(row.i) + ", out of int range" : "an integer";
    case SQLITE_FLOAT:
      if (row.kind == "float" && (std::isinf(row.d) || std::fabs(row.d) <= FLT_MAX)) return "";
      return row.kind == "float" ? "a real out of float range" : "a real";
    case SQLITE_TEXT:
      return row.kind == "text" ? "" : "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

Prefs::Row row_at(sqlite3_stmt* st, int kind_col, int value_col) {
  Prefs::Row row{kind_col >= 0 ? column_text(st, kind_col) : "", sqlite3_column_type(st, value_col), 0, 0, {}};
  if (row.type == SQLITE_INTEGER) row.i = sqlite3_column_int64(st, value_col);
  if (row.type == SQLITE_FLOAT) row.d = sqlite3_column_double(st, value_col);
  if (row.type == SQLITE_TEXT) row.text = column_text(st, value_col);
  return row;
}

std::uint32_t be32(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// A damaged file as an in-memory database that SQLite will read as far as it can. The file itself
// is never touched. A file cut short is padded back to the size its header claims, or SQLite
// would refuse even its schema; the journal mode is set back to the plain one, which is all an
// in-memory database can have.
struct Copy {
  sqlite3* db = nullptr;
  ~Copy() { sqlite3_close(db); }
  sqlite3* release() { return std::exchange(db, nullptr); }
  bool open(const std::string& path) {
    constexpr std::uintmax_t kMaxBytes = 16u << 20;  // far beyond any store of ours
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size < 100 || size > kMaxBytes) return false;
    std::string b(size, '\0');
    {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) return false;
      bool whole = std::fread(b.data(), 1, b.size(), f) == b.size();
      std::fclose(f);
      if (!whole) return false;
    }
    if (b.compare(0, 16, std::string("SQLite format 3", 16)) != 0) return false;
    std::uint32_t page = (static_cast<unsigned char>(b[16]) << 8) | static_cast<unsigned char>(b[17]);
    if (page == 1) page = 65536;
    if (page < 512 || (page & (page - 1)) != 0) return false;
    bool claim_valid = be32(b, 24) == be32(b, 92);
    std::uint64_t claimed = static_cast<std::uint64_t>(be32(b, 28)) * page;
    if (claim_valid && claimed > b.size() && claimed <= kMaxBytes) b.resize(claimed, '\0');
    b[18] = b[19] = 1;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(b.size()));
    if (!buf) return false;
    std::memcpy(buf, b.data(), b.size());
    return sqlite3_deserialize(db, "main", buf, static_cast<sqlite3_int64>(b.size()),
                               static_cast<sqlite3_int64>(b.size()),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
  }
};

// The rows of a damaged store that still read soundly. The table is walked from both ends, so a
// damaged page in the middle costs only the rows on it. A table of another layout still gives
// its rows when it has a key and a value column; a missing kind is taken from the value itself.
std::vector<std::pair<std::string, Prefs::Row>> rescue(const std::string& path) {
  std::vector<std::pair<std::string, Prefs::Row>> found;
  Copy copy;
  if (!copy.open(path)) return found;
  sqlite3* db = copy.db;
  bool has_key = false, has_value = false, has_kind = false;
  {
    Stmt q;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &q.st, nullptr) != SQLITE_OK) return found;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
      std::string name = column_text(q.st, 1);
      has_key = has_key || same_ignoring_case(name, "key");
      has_value = has_value || same_ignoring_case(name, "value");
      has_kind = has_kind || same_ignoring_case(name, "kind");
    }
  }
  if (!has_key || !has_value) return found;
  std::string select = std::string("SELECT key, ") + (has_kind ? "kind" : "NULL") + ", value FROM prefs";
  std::set<std::string> seen;
  // Rows that read as rubbish are skipped, but a walk that goes on returning them is not worth
  // finishing: a store of ours never holds more than a few hundred keys.
  constexpr int kMaxRows = 100000;
  int walks = 0;
  for (const char* order : {" ORDER BY rowid", " ORDER BY rowid DESC", ""}) {
    // The plain walk is only for a table without rowids, where both ordered walks fail.
    if (*order == '\0' && walks > 0) break;
    Stmt q;
    if (sqlite3_prepare_v2(db, (select + order).c_str(), -1, &q.st, nullptr) != SQLITE_OK) continue;
    ++walks;
    for (int n = 0; n < kMaxRows && sqlite3_step(q.st) == SQLITE_ROW; ++n) {
      if (sqlite3_column_type(q.st, 0) != SQLITE_TEXT) continue;
      std::string key = column_text(q.st, 0);
      Prefs::Row row = row_at(q.st, has_kind ? 1 : -1, 2);
      if (!has_kind) {
        row.kind = row.type == SQLITE_INTEGER ? "int" : row.type == SQLITE_FLOAT ? "float" : "text";
        if (row.type == SQLITE_INTEGER && (row.i < INT_MIN || row.i > INT_MAX)) row.kind = "float";
      }
      if (!known_kind(row.kind) || !unsound(row).empty() || !seen.insert(key).second) continue;
      found.emplace_back(std::move(key), std::move(row));
    }
  }
  return found;
}

}  // namespace

Prefs::~Prefs() { close(); }

void Prefs::close() {
  for (sqlite3_stmt** st : {&get_, &put_, &del_, &clear_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

bool Prefs::open(const std::string& dir) {
  close();
  changes_.clear();
  cleared_ = read_only_ = failing_ = false;
  failure_.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  path_ = (fs::path(dir) / "prefs.db").string();

  std::vector<std::pair<std::string, Row>> rescued;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      if (ec) why += "; creating the folder failed: " + ec.message();
      // A folder that is there but cannot be written still holds the player's progress.
      if (fs::is_directory(dir, ec)) return open_read_only("cannot open " + path_ + " for writing (" + why + ")");
      open_memory("cannot open " + path_ + " (" + why + ")");
      return false;
    }
    // Another copy of the game may be mid-write; at launch a short wait beats giving up on it.
    sqlite3_busy_timeout(db, kOpenWaitMs);
    // Closing the last connection would otherwise checkpoint a leftover -wal into the file and
    // delete it, changing the very bytes a damaged store is kept for.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Verdict v = examine(db);
    if (v.health == Health::good && sqlite3_db_readonly(db, "main") == 1) {
      sqlite3_close(db);
      return open_read_only(path_ + " is read-only");
    }
    if (v.health == Health::good) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      if (std::string why = use(db, path_); !why.empty()) return open_read_only("cannot write " + path_ + ": " + why);
      sqlite3_busy_timeout(db_, kFrameWaitMs);
      put_back(rescued);
      return true;
    }
    if (v.health == Health::damaged && attempt == 0) rescued = rescue(path_);
    sqlite3_close(db);
    // Sound bytes behind a journal or folder that cannot be written are still the player's.
    if (v.health == Health::unusable && !v.locked && rescued.empty())
      return open_read_only("cannot use " + path_ + " (" + v.reason + ")");
    if (v.health == Health::unusable || attempt > 0) {
      // A file locked by another program cannot be read now; it is left alone for this session.
      open_memory("cannot use " + path_ + " (" + v.reason + ")");
      put_back(rescued);
      return false;
    }
    std::string target;
    std::string err = move_aside(path_, target);
    if (!err.empty()) {
      open_memory(path_ + " is damaged (" + v.reason + ") and could not be moved aside to " + target + " (" + err +
                  ")");
      put_back(rescued);
      return false;
    }
    log_.line("prefs: " + path_ + " is damaged (" + v.reason + "); kept it as " + target +
              " and started with fresh settings, keeping the " + std::to_string(rescued.size()) +
              " that still read soundly");
  }
  return false;
}

// The file as it is, for reading only: through SQLite when it can read it in place (its journal
// included), else as a copy of its bytes. Every save waits for the file to take writes again.
bool Prefs::open_read_only(const std::string& why) {
  sqlite3* db = nullptr;
  std::error_code ec;
  bool exists = fs::exists(path_, ec);
  if (exists) {
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, kOpenWaitMs);
      if (examine(db).health != Health::good) {
        sqlite3_close(db);
        db = nullptr;
      }
    } else {
      sqlite3_close(db);
      db = nullptr;
    }
    if (!db) {
      Copy copy;
      if (copy.open(path_) && examine(copy.db).health == Health::good) db = copy.release();
    }
    if (!db) {
      open_memory(why + "; it cannot be read either");
      return false;
    }
  } else if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    open_memory(why);
    return false;
  }
  db_ = db;
  sqlite3_busy_timeout(db_, kFrameWaitMs);
  if (has_table(db_)) sqlite3_prepare_v3(db_, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get_, nullptr);
  read_only_ = true;
  failing_ = true;
  failure_ = why;
  log_.line("prefs: " + why + "; saving is off, the stored settings are used and every save is kept to try again");
  return false;
}

// One transaction, so the rescued settings reach the fresh file together or not at all.
void Prefs::put_back(const std::vector<std::pair<std::string, Row>>& rows) {
  if (rows.empty() || !put_) return;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& [key, row] : rows) {
    Rewind rewind{put_};
    if (row.type == SQLITE_INTEGER) sqlite3_bind_int64(put_, 3, row.i);
    if (row.type == SQLITE_FLOAT) sqlite3_bind_double(put_, 3, row.d);
    if (row.type == SQLITE_TEXT && !bind_text(put_, 3, row.text)) continue;
    save(key, row.kind.c_str());
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    log_.line("prefs: cannot keep the rescued settings (" + std::string(sqlite3_errmsg(db_)) + ")");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Prefs::open_memory(const std::string& why) {
  log_.line("prefs: " + why + "; settings last only this session");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    log_.line("prefs: cannot open an in-memory store either (" + std::string(db ? sqlite3_errmsg(db) : "no memory") +
              "); settings will not be kept");
    sqlite3_close(db);
    return;
  }
  if (std::string why = use(db, ""); !why.empty()) log_.line("prefs: " + why + "; settings will not be kept");
}

// Takes ownership of db; on failure the store is left closed and the answer says what failed.
// An empty `where` means the in-memory store, which has no journal to set.
std::string Prefs::use(sqlite3* db, const std::string& where) {
  db_ = db;
  auto fail = [&](const std::string& step) {
    std::string why =
        step + " failed for " + (where.empty() ? "the in-memory store" : where) + " (" + write_error(db_) + ")";
    close();
    return why;
  };
  if (!where.empty()) {
    Stmt q;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &q.st, nullptr) != SQLITE_OK ||
        sqlite3_step(q.st) != SQLITE_ROW) {
      return fail("switching to WAL");
    }
    std::string mode = column_text(q.st, 0);
    if (mode != "wal") log_.line("prefs: " + where + " stays in journal mode " + mode + " instead of wal");
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return fail("setting synchronous=FULL");
    }
  }
  std::string create = "CREATE TABLE IF NOT EXISTS prefs(" + std::string(kColumns) + ")";
  if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("creating the prefs table");
  }
  struct {
    sqlite3_stmt** st;
    const char* sql;
  } const statements[] = {
      {&get_, kGet},
      {&put_,
       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&del_, "DELETE FROM prefs WHERE key = ?1"},
      {&clear_, "DELETE FROM prefs"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) != SQLITE_OK) {
      return fail("preparing statements");
    }
  }
  return "";
}

// The file took no writes at open; see whether it does now, keeping the read-only source until
// the new connection is ready.
bool Prefs::reopen_for_writing(std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = write_error(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kFrameWaitMs);
  Verdict v = examine(db);
  if (v.health != Health::good || sqlite3_db_readonly(db, "main") == 1) {
    why = v.health != Health::good ? v.reason : "the file or its folder is read-only";
    sqlite3_close(db);
    return false;
  }
  sqlite3* old_db = std::exchange(db_, nullptr);
  sqlite3_stmt* old_get = std::exchange(get_, nullptr);
  why = use(db, path_);
  if (!why.empty()) {
    db_ = old_db;
    get_ = old_get;
    return false;
  }
  sqlite3_finalize(old_get);
  sqlite3_close(old_db);
  read_only_ = false;
  return true;
}

std::optional<Prefs::Row> Prefs::fetch(const std::string& key) const {
  if (auto it = changes_.find(key); it != changes_.end()) return it->second;
  if (cleared_ || !get_) return std::nullopt;
  Rewind rewind{get_};
  if (!bind_text(get_, 1, key)) {
    log_.line("prefs: cannot look up " + shown(key) + " (" + sqlite3_errmsg(db_) + ")");
    return std::nullopt;
  }
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    log_.line("prefs: cannot read " + shown(key) + " (" + sqlite3_errmsg(db_) + ")");
    return std::nullopt;
  }
  return row_at(get_, 0, 1);
}

// The file can be edited by hand or by an older build, so a row is trusted only once its kind
// is known, matches what the caller asked for, and its value really is of that kind.
bool Prefs::usable(const std::string& key, const Row& row, const char* asked) const {
  if (!known_kind(row.kind)) {
    log_.line("prefs: " + shown(key) + " has unknown kind " + shown(row.kind) + "; ignoring it");
    return false;
  }
  if (row.kind != asked) {
    log_.line("prefs: " + shown(key) + " holds " + row.kind + ", asked for " + asked + "; using the fallback");
    return false;
  }
  std::string held = unsound(row);
  if (held.empty()) return true;
  log_.line("prefs: " + shown(key) + " is marked " + row.kind + " but holds " + held + "; ignoring it");
  return false;
}

bool Prefs::has(const std::string& key) const { return fetch(key).has_value(); }

std::optional<std::string> Prefs::kind_of(const std::string& key) const {
  auto row = fetch(key);
  if (!row) return std::nullopt;
  return row->kind;
}

int Prefs::get_int(const std::string& key, int fallback) const {
  auto row = fetch(key);
  if (!row || !usable(key, *row, "int")) return fallback;
  return static_cast<int>(row->i);
}

float Prefs::get_float(const std::string& key, float fallback) const {
  auto row = fetch(key);
  if (!row || !usable(key, *row, "float")) return fallback;
  return row->type == SQLITE_INTEGER ? static_cast<float>(row->i) : static_cast<float>(row->d);
}

std::string Prefs::get_string(const std::string& key, std::string fallback) const {
  auto row = fetch(key);
  if (!row || !usable(key, *row, "text")) return fallback;
  return std::move(row->text);
}

bool Prefs::writable(const std::string& key) {
  if (db_) return true;
  log_.line("prefs: not open; " + shown(key) + " not saved");
  return false;
}

void Prefs::stage(const std::string& key, std::optional<Row> row) {
  changes_[key] = std::move(row);
  if (depth_ == 0) commit();
}

void Prefs::set_int(const std::string& key, int value) {
  if (writable(key)) stage(key, Row{"int", SQLITE_INTEGER, value, 0, {}});
}

void Prefs::set_float(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which would read back as a damaged row.
  if (std::isnan(value)) {
    log_.line("prefs: NaN given for " + shown(key) + "; not stored");
    return;
  }
  if (writable(key)) stage(key, Row{"float", SQLITE_FLOAT, 0, value, {}});
}

void Prefs::set_string(const std::string& key, const std::string& value) {
  if (writable(key)) stage(key, Row{"text", SQLITE_TEXT, 0, 0, value});
}

void Prefs::remove(const std::string& key) {
  if (db_) stage(key, std::nullopt);
}

void Prefs::delete_all() {
  if (!db_) return;
  changes_.clear();
  cleared_ = true;
  if (depth_ == 0) commit();
}

bool Prefs::end() {
  if (depth_ > 0) --depth_;
  return depth_ > 0 || commit();
}

void Prefs::retry() {
  if (depth_ == 0 && pending() && std::chrono::steady_clock::now() >= next_try_) commit();
}

bool Prefs::flush(int wait_ms) {
  if (!pending()) return true;
  if (db_) sqlite3_busy_timeout(db_, wait_ms);
  next_try_ = {};
  bool done = commit();
  if (db_) sqlite3_busy_timeout(db_, kFrameWaitMs);
  if (!done)
    log_.line("prefs: " + std::to_string(changes_.size() + (cleared_ ? 1 : 0)) + " changes are not saved (" + failure_ +
              ")");
  return done;
}

bool Prefs::commit() {
  if (!pending()) return true;
  next_try_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
  std::string why;
  bool written = (!read_only_ || reopen_for_writing(why)) && write_changes(why);
  if (!written) {
    kept(why);
    return false;
  }
  changes_.clear();
  cleared_ = false;
  ++commits_;
  if (failing_) log_.line("prefs: saving to " + path_ + " works again");
  failing_ = false;
  failure_.clear();
  return true;
}

void Prefs::kept(const std::string& why) {
  if (!failing_ || why != failure_)
    log_.line("prefs: cannot save to " + (path_.empty() ? std::string("the store") : path_) + " (" + why +
              "); the changes are kept and tried again");
  failing_ = true;
  failure_ = why;
}

// Every change since the last commit in one transaction: all of it reaches the file or none.
bool Prefs::write_changes(std::string& why) {
  if (!put_) {
    why = "the store is not open";
    return false;
  }
  auto fail = [&] {
    why = write_error(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = write_error(db_);
    return false;
  }
  if (cleared_) {
    Rewind rewind{clear_};
    if (!run(clear_)) return fail();
  }
  for (const auto& [key, row] : changes_) {
    bool ok;
    if (row) {
      Rewind rewind{put_};
      if (row->type == SQLITE_INTEGER) sqlite3_bind_int64(put_, 3, row->i);
      if (row->type == SQLITE_FLOAT) sqlite3_bind_double(put_, 3, row->d);
      if (row->type == SQLITE_TEXT && !bind_text(put_, 3, row->text)) return fail();
      ok = save(key, row->kind.c_str());
    } else {
      Rewind rewind{del_};
      ok = bind_text(del_, 1, key) && run(del_);
    }
    if (!ok) return fail();
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return true;
}

// put_ already holds the value; the caller's Rewind cleans up after.
bool Prefs::save(const std::string& key, const char* kind) {
  return bind_text(put_, 1, key) && bind_text(put_, 2, kind) && run(put_);
}

bool Prefs::run(sqlite3_stmt* st) { return sqlite3_step(st) == SQLITE_DONE; }

}  // namespace eng
