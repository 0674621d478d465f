#pragma once
// Command-line options of the program `game`. These names are what tests and outside checks
// use; parse() refuses anything it does not know, with a message for the user. The game adds
// flags of its own (the player bot, random play), which the platform only keeps for it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct Options {
  bool headless = false;
  long frames = -1;  // stop after this many frames; -1 runs until quit
  float dt = 1.0f / 60.0f;
  int width = 720, height = 1480;
  std::string data;  // empty: the per-user data folder
  std::string scene;
  std::string input;
  std::uint64_t seed = 1;
  std::string dump;
  std::string stats;
  std::string events;
  std::string capture;
  int capture_every = 1;
  bool draw_all = false;  // headless: draw every frame off-screen, saved or not (for timing)
  std::string assets;
  bool quiet = false;
  bool verbose = false;  // the game's progress lines on stderr too, not only in game.log
  bool help = false;
  bool check_scenes = false;       // check the shipped scenes and templates instead of playing
  std::vector<std::string> extra;  // the game's flags as given, each followed by its value if it takes one

  // A flag the game reads itself, from `extra`.
  struct Flag {
    const char* name;   // "--monkey"
    const char* value;  // what follows it ("SEED"), or nullptr for a flag on its own
    const char* help;
  };

  // Returns an error text, or nothing when the command line is sound.
  std::optional<std::string> parse(int argc, char** argv, std::span<const Flag> game_flags = {});
  static std::string usage(std::span<const Flag> game_flags = {});
  bool has(const std::string& flag) const;
  std::string value_of(const std::string& flag) const;  // value of an extra "--flag VALUE"
};

std::string default_data_dir();

}  // namespace eng
