#pragma once
// Prefs: the player's saved settings, one SQLite file at <dir>/prefs.db holding int, float and
// text values by key. Every set is its own committed, synced transaction, so a crash right after
// it keeps the value. Nothing here throws and nothing here stops the game: problems go to the Log
// as one line naming the key or file. A damaged file is moved aside to prefs.db.corrupt-N and a
// fresh store is started with every row of it that still reads soundly; a value of the wrong
// kind, an unknown kind or a value that does not fit its kind reads as the fallback. Not
// thread-safe: use it from the main thread.
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Log;

class Prefs {
 public:
  explicit Prefs(Log& log) : log_(log) {}
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (creating when needed) <dir>/prefs.db. Returns false only when no file can be used,
  // e.g. the folder cannot be created or the file is locked by another process; the store then
  // lives in memory for this session. A damaged file still gives true, after moving it aside.
  bool open(const std::string& dir);

  // True when a row exists for key, whatever its kind; kind_of tells which kind was stored.
  bool has(const std::string& key) const;
  std::optional<std::string> kind_of(const std::string& key) const;

  int get_int(const std::string& key, int fallback = 0) const;
  float get_float(const std::string& key, float fallback = 0) const;
  std::string get_string(const std::string& key, std::string fallback = "") const;

  // A set replaces the key's value and kind. NaN cannot be stored and is refused with a log line.
  void set_int(const std::string& key, int value);
  void set_float(const std::string& key, float value);
  void set_string(const std::string& key, const std::string& value);

  void remove(const std::string& key);
  void delete_all();

  struct Row;  // one stored value as read from the file

 private:
  void close();
  bool use(sqlite3* db, const std::string& where);
  void open_memory(const std::string& why);
  void put_back(const std::vector<std::pair<std::string, Row>>& rows);
  std::optional<Row> fetch(const std::string& key) const;
  bool usable(const std::string& key, const Row& row, const char* asked) const;
  bool writable(const std::string& key);
  void save(const std::string& key, const char* kind);
  void run(sqlite3_stmt* st, const std::string& what);

  Log& log_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

}  // namespace eng
