#pragma once
// Prefs: the player's saved settings, one SQLite file at <dir>/prefs.db holding int, float and
// text values by key. Writes come in batches: every set between begin() and the matching end()
// reaches the file in one committed, synced transaction or not at all, so a crash at any moment
// leaves the whole old batch or the whole new one; a set outside a batch is a batch of its own.
//
// No call waits on the file for more than kFrameWaitMs. A batch that cannot be written (another
// program holds the lock, the disk is full, the file or folder is read-only) stays in memory,
// reads back from there, and is tried again by retry() every kRetryMs and by flush() at quit;
// the log says once why saving is off and once when it works again. A sound file that cannot be
// written is still read: the player's progress is never swapped for a fresh store.
//
// Nothing here throws and nothing here stops the game: problems go to the Log as one line naming
// the key or file. A damaged file is moved aside to prefs.db.corrupt-N and a fresh store is
// started with every row of it that still reads soundly; a value of the wrong kind, an unknown
// kind or a value that does not fit its kind reads as the fallback. Not thread-safe: use it from
// the main thread.
#include <chrono>
#include <map>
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
  static constexpr int kFrameWaitMs = 3;    // longest wait on another program's lock in play
  static constexpr int kOpenWaitMs = 1000;  // at launch, before the first frame
  static constexpr int kRetryMs = 250;      // between tries of a batch that could not be written

  explicit Prefs(Log& log) : log_(log) {}
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (creating when needed) <dir>/prefs.db. Returns false when the file cannot be written:
  // a sound file that cannot be written (read-only, full disk, a companion file in the way) is
  // read and every save is kept for a retry; a file that cannot be read at all (the folder cannot
  // be made, another program holds it locked) leaves the store in memory for this session. A
  // damaged file still gives true, after moving it aside.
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

  // Batches nest; the outermost end() commits. False when the batch was kept for a retry.
  void begin() { ++depth_; }
  bool end();
  class Batch {
   public:
    explicit Batch(Prefs& p) : p_(p) { p_.begin(); }
    ~Batch() { p_.end(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& p_;
  };

  bool pending() const { return cleared_ || !changes_.empty(); }
  // Tries a kept batch again when kRetryMs have passed since the last try; cheap when none is.
  void retry();
  // At quit: writes a kept batch, waiting at most wait_ms for a lock. False if it is still kept.
  bool flush(int wait_ms);
  bool saving() const { return put_ != nullptr && !failing_; }  // false while saves are kept
  long commits() const { return commits_; }                     // batches written so far

  struct Row {  // one stored value as read from the file
    std::string kind;
    int type;  // SQLite's type code of the value
    long long i;
    double d;
    std::string text;
  };

 private:
  void close();
  std::string use(sqlite3* db, const std::string& where);
  void open_memory(const std::string& why);
  void put_back(const std::vector<std::pair<std::string, Row>>& rows);
  std::optional<Row> fetch(const std::string& key) const;
  bool usable(const std::string& key, const Row& row, const char* asked) const;
  bool writable(const std::string& key);
  void stage(const std::string& key, std::optional<Row> row);
  bool commit();
  bool write_changes(std::string& why);
  bool reopen_for_writing(std::string& why);
  bool open_read_only(const std::string& why);
  void kept(const std::string& why);
  bool save(const std::string& key, const char* kind);
  bool run(sqlite3_stmt* st);

  Log& log_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;

  // What the open batches and the kept ones changed, read before the file: a key mapped to
  // nothing was removed; cleared_ means every key before these was deleted.
  std::map<std::string, std::optional<Row>> changes_;
  bool cleared_ = false;
  int depth_ = 0;
  bool read_only_ = false;  // the file is read but cannot be written: changes wait for a reopen
  bool failing_ = false;    // the last commit failed; said once in the log
  std::string failure_;     // why, as the log said it
  long commits_ = 0;
  std::chrono::steady_clock::time_point next_try_{};
};

}  // namespace eng
