#include "platform/store/Prefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kColumns = "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value";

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
};

// Only a file SQLite calls damaged is moved aside. A locked file, a full disk or a permission
// problem says nothing about the bytes, and moving the file then would cost the player their
// settings for a passing fault.
Verdict from_error(sqlite3* db) {
  int code = sqlite3_errcode(db) & 0xff;
  std::string msg = sqlite3_errmsg(db);
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return {Health::damaged, msg};
  return {Health::unusable, msg};
}

Verdict examine(sqlite3* db) {
  {
    Stmt q;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q.st, nullptr) != SQLITE_OK) return from_error(db);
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

struct Prefs::Row {
  std::string kind;
  int type;
  sqlite3_int64 i;
  double d;
  std::string text;
};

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
  std::error_code ec;
  fs::create_directories(dir, ec);
  path_ = (fs::path(dir) / "prefs.db").string();

  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      if (ec) why += "; creating the folder failed: " + ec.message();
      open_memory("cannot open " + path_ + " (" + why + ")");
      return false;
    }
    // Another copy of the game may be mid-write; a short wait beats giving up on the file.
    sqlite3_busy_timeout(db, 1000);
    // Closing the last connection would otherwise checkpoint a leftover -wal into the file and
    // delete it, changing the very bytes a damaged store is kept for.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Verdict v = examine(db);
    if (v.health == Health::good && sqlite3_db_readonly(db, "main") == 1) {
      v = {Health::unusable, "the file is read-only"};
    }
    if (v.health == Health::good) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      if (use(db, path_)) return true;
      open_memory("cannot use " + path_);
      return false;
    }
    sqlite3_close(db);
    if (v.health == Health::unusable || attempt > 0) {
      open_memory("cannot use " + path_ + " (" + v.reason + ")");
      return false;
    }
    std::string target;
    std::string err = move_aside(path_, target);
    if (!err.empty()) {
      open_memory(path_ + " is damaged (" + v.reason + ") and could not be moved aside to " + target + " (" + err +
                  ")");
      return false;
    }
    log_.line("prefs: " + path_ + " is damaged (" + v.reason + "); kept it as " + target +
              " and started with fresh settings");
  }
  return false;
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
  use(db, "");
}

// Takes ownership of db; on failure the store is left closed. An empty `where` means the
// in-memory store, which has no journal to set.
bool Prefs::use(sqlite3* db, const std::string& where) {
  db_ = db;
  auto fail = [&](const std::string& step) {
    log_.line("prefs: " + step + " failed for " + (where.empty() ? "the in-memory store" : where) + " (" +
              sqlite3_errmsg(db_) + ")");
    close();
    return false;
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
      {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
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
  return true;
}

std::optional<Prefs::Row> Prefs::fetch(const std::string& key) const {
  if (!get_) return std::nullopt;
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
  Row row{column_text(get_, 0), sqlite3_column_type(get_, 1), 0, 0, {}};
  if (row.type == SQLITE_INTEGER) row.i = sqlite3_column_int64(get_, 1);
  if (row.type == SQLITE_FLOAT) row.d = sqlite3_column_double(get_, 1);
  if (row.type == SQLITE_TEXT) row.text = column_text(get_, 1);
  return row;
}

// The file can be edited by hand or by an older build, so a row is trusted only once its kind
// is known, matches what the caller asked for, and its value really is of that kind.
bool Prefs::usable(const std::string& key, const Row& row, const char* asked) const {
  if (row.kind != "int" && row.kind != "float" && row.kind != "text") {
    log_.line("prefs: " + shown(key) + " has unknown kind " + shown(row.kind) + "; ignoring it");
    return false;
  }
  if (row.kind != asked) {
    log_.line("prefs: " + shown(key) + " holds " + row.kind + ", asked for " + asked + "; using the fallback");
    return false;
  }
  std::string held;
  switch (row.type) {
    case SQLITE_INTEGER:
      if (row.kind == "float") return true;
      if (row.kind == "int" && row.i >= INT_MIN && row.i <= INT_MAX) return true;
      held = row.kind == "int" ? "integer " + std::to_string(row.i) + ", out of int range" : "an integer";
      break;
    case SQLITE_FLOAT:
      if (row.kind == "float" && (std::isinf(row.d) || std::fabs(row.d) <= FLT_MAX)) return true;
      held = row.kind == "float" ? "a real out of float range" : "a real";
      break;
    case SQLITE_TEXT:
      if (row.kind == "text") return true;
      held = "text";
      break;
    case SQLITE_BLOB:
      held = "a blob";
      break;
    default:
      held = "null";
      break;
  }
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
  if (put_) return true;
  log_.line("prefs: not open; " + shown(key) + " not saved");
  return false;
}

void Prefs::set_int(const std::string& key, int value) {
  if (!writable(key)) return;
  Rewind rewind{put_};
  sqlite3_bind_int(put_, 3, value);
  save(key, "int");
}

void Prefs::set_float(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which would read back as a damaged row.
  if (std::isnan(value)) {
    log_.line("prefs: NaN given for " + shown(key) + "; not stored");
    return;
  }
  if (!writable(key)) return;
  Rewind rewind{put_};
  sqlite3_bind_double(put_, 3, value);
  save(key, "float");
}

void Prefs::set_string(const std::string& key, const std::string& value) {
  if (!writable(key)) return;
  Rewind rewind{put_};
  if (!bind_text(put_, 3, value)) {
    log_.line("prefs: cannot save " + shown(key) + " (" + sqlite3_errmsg(db_) + ")");
    return;
  }
  save(key, "text");
}

// put_ already holds the value; the caller's Rewind cleans up after.
void Prefs::save(const std::string& key, const char* kind) {
  if (!bind_text(put_, 1, key) || !bind_text(put_, 2, kind)) {
    log_.line("prefs: cannot save " + shown(key) + " (" + sqlite3_errmsg(db_) + ")");
    return;
  }
  run(put_, "save " + shown(key));
}

void Prefs::remove(const std::string& key) {
  if (!del_) return;
  Rewind rewind{del_};
  if (!bind_text(del_, 1, key)) {
    log_.line("prefs: cannot remove " + shown(key) + " (" + sqlite3_errmsg(db_) + ")");
    return;
  }
  run(del_, "remove " + shown(key));
}

void Prefs::delete_all() {
  if (!clear_) return;
  Rewind rewind{clear_};
  run(clear_, "delete all settings");
}

void Prefs::run(sqlite3_stmt* st, const std::string& what) {
  if (sqlite3_step(st) != SQLITE_DONE) log_.line("prefs: cannot " + what + " (" + sqlite3_errmsg(db_) + ")");
}

}  // namespace eng
