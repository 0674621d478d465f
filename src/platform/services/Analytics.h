#pragma once
// Analytics: game events appended to <dir>/analytics.jsonl, one JSON object per line
// ({"id", "value", "frame", "time"}), flushed as each event happens so a crash loses none.
// Nothing here throws: a file that cannot be opened or written is reported to the Log with its
// path and the game carries on; every event is still kept in ids(). A value JSON cannot hold
// (NaN, infinity) is written as null and an id that is not UTF-8 has its bad bytes replaced,
// each with a log line naming the event.
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class Log;

class Analytics {
 public:
  explicit Analytics(Log& log) : log_(log) {}
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Returns false when the file cannot be opened; events are then kept in memory only.
  bool open(const std::string& dir);
  // Also writes every event to `path` (the program's --events option); false when it cannot.
  bool also_write(const std::string& path);
  // Closes the --events copy; false (with a log line) when any of it could not be written.
  bool finish_copy();
  void track(const std::string& id, double value, long frame, double time);
  const std::vector<std::string>& ids() const { return ids_; }

 private:
  Log& log_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::FILE* copy_ = nullptr;
  bool failing_ = false;
  std::string copy_path_;
  bool copy_failed_ = false;
  std::vector<std::string> ids_;
};

}  // namespace eng
