#pragma once
// InputScript: pointer and key events read from a text file, one per line, to drive the game
// without a player (tests, demos, store screenshots):
//   <frame> down <x> <y> | <frame> move <x> <y> | <frame> up | <frame> key <name> | <frame> tap <path>
// Positions are pixels from the top-left of the screen; key names are written as SDL names
// them ("P", "Escape"); a tap path is the rest of the line and may hold spaces and '#'. Blank
// lines and lines starting with '#' are comments. Frames are whole numbers that never go back.
// Parsing never throws: one bad line refuses the whole script, `out` is left as it was and
// `error` reads "<file>:<line>: <what>". error is left empty on success.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct InputEvent {
  enum class Kind { Down, Move, Up, Key, Tap } kind = Kind::Up;
  long frame = 0;
  float x = 0, y = 0;  // Down and Move
  std::string text;    // the key name for Key, the object path for Tap
  int line = 0;        // where it was written, for messages about it later
};

struct InputScript {
  std::vector<InputEvent> events;  // in file order, so frames never decrease
};

bool parse_input_script(std::string_view text, const std::string& file_name, InputScript& out, std::string& error);
bool load_input_script(const std::string& path, InputScript& out, std::string& error);

// Hands a script out frame by frame. The script must outlive the player and stay unchanged.
class InputPlayer {
 public:
  explicit InputPlayer(const InputScript& script) : events_(script.events) {}
  explicit InputPlayer(InputScript&&) = delete;  // would point into a dead script

  // The events of `frame` in file order, together with any from earlier frames not yet handed
  // out, so a frame the caller skipped is delivered late rather than lost. Each event is handed
  // out once: asking again for the same or an earlier frame gives nothing new. The span stays
  // valid as long as the script does.
  std::span<const InputEvent> events_for(long frame);
  bool done() const { return next_ == events_.size(); }

 private:
  std::span<const InputEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace eng
