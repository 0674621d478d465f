#pragma once
// Log: one line per message, to stderr and, once a data folder is set, to <data>/game.log.
// The game's own log lines have no levels; engine errors carry their context in the text.
#include <string>
#include <string_view>

namespace eng {

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Opens <dir>/game.log for appending; a folder that cannot be written keeps stderr only.
  void open(const std::string& dir);
  void line(std::string_view text);
  // Silences stderr (tests); the file still gets every line.
  void set_quiet(bool q) { quiet_ = q; }

 private:
  std::FILE* file_ = nullptr;
  bool quiet_ = false;
};

}  // namespace eng
