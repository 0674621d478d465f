#pragma once
// Log: one line per message, to <data>/game.log once a data folder is set, and to stderr.
// `line` is for what went wrong (warnings and errors, with their context in the text); `note`
// is for the game's own remarks and progress lines, which reach stderr only when verbose.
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
  void note(std::string_view text);
  // Silences stderr (tests); the file still gets every line.
  void set_quiet(bool q) { quiet_ = q; }
  // Lets notes through to stderr as well.
  void set_verbose(bool v) { verbose_ = v; }

 private:
  void write(std::string_view text, bool to_terminal);
  std::FILE* file_ = nullptr;
  bool quiet_ = false;
  bool verbose_ = false;
};

}  // namespace eng
