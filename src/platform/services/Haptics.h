#pragma once
// Haptics: named vibration patterns. Every play is appended to <dir>/haptics.jsonl as
// {"haptic": pattern, "frame": n} and flushed, so tests and replays see exactly what the player
// would have felt. Where SDL finds a rumble-capable device, "medium" (half strength, 40 ms) and
// "heavy" (full strength, 80 ms) also rumble, and in a browser with the Vibration API they
// vibrate for as long; any other name is recorded only. Nothing here
// throws: no device, a failed SDL init or an unwritable file each give one line in the Log and
// the game carries on. Plays before open are kept in patterns() only.
#include <cstdio>
#include <string>
#include <vector>

struct _SDL_Haptic;

namespace eng {

class Log;

class Haptics {
 public:
  Haptics() = default;
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  // Returns false when the record file cannot be opened; a missing device is not a failure.
  bool open(const std::string& dir, Log& log);
  void play(const std::string& pattern, long frame);
  bool enabled = true;  // the player's setting; off: nothing is felt or recorded
  const std::vector<std::string>& patterns() const { return patterns_; }
  bool rumbles() const { return device_ != nullptr; }

 private:
  void close();
  void find_device();

  Log* log_ = nullptr;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failing_ = false;
  bool sdl_ = false;
  _SDL_Haptic* device_ = nullptr;
  std::vector<std::string> patterns_;
};

}  // namespace eng
