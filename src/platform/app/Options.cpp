/*
 * Reads the command line into Options, prints the help text and picks the default data folder.
 * parse handles the engine's own options first and looks an unrecognised one up among the game's
 * flags, which it stores as plain strings in extra for has and value_of to search later. Its
 * result is empty on success or the message for the first fault; fields set before that fault keep
 * their new values.
 */
#include "platform/app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// The whole text must be one number: "", "12x", "+12" and values too large for a long all fail.
// "-5" passes, so callers check the range themselves.
bool to_long(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string Options::usage(std::span<const Flag> game_flags) {
  std::string game;
  for (const Flag& f : game_flags) {
    std::string name = std::string(f.name) + (f.value ? std::string(" ") + f.value : "");
    // Names are padded to 20 characters to line up with the built-in help. The size test matters
    // because the subtraction is unsigned: a name of 25 would wrap to a huge count instead of
    // giving no padding.
    game += "  " + name + std::string(name.size() < 20 ? 20 - name.size() : 0, ' ') + " " + f.help + "\n";
  }
  return "usage: game [options]\n"
         "  --headless           run without a window, with a fixed frame time\n"
         "  --frames N           stop after N frames\n"
         "  --dt S               headless frame time in seconds (default 1/60)\n"
         "  --size WxH           screen size in pixels (default 720x1480)\n"
         "  --data DIR           folder of the store, analytics, haptics and log\n"
         "  --scene FILE         play this scene file instead of the start scene\n"
         "  --input FILE         replay scripted pointer and key events\n"
         "  --seed N             seed of the random source\n"
         "  --dump FILE          write the scene state as JSON when the run ends\n"
         "  --stats FILE         write frame and phase timings as JSON\n"
         "  --events FILE        also write the design events to FILE (JSON lines)\n"
         "  --capture DIR        save rendered frames as PNG\n"
         "  --capture-every K    save every K-th frame (default 1)\n"
         "  --draw-all           headless: draw every frame, saved or not (to time the drawing)\n"
         "  --assets DIR         assets folder (default: the one built in)\n" +
         game +
         "  --check-scenes       check the scenes and templates (with --scene, that file), play\n"
         "                       each level a few frames for the checks that need it, and exit:\n"
         "                       0 and \"scenes: ok\", or 2 and one line per fault\n"
         "  --quiet              no log lines on stderr\n"
         "  --verbose            every log line on stderr (by default only warnings and errors;\n"
         "                       game.log always has them all)\n"
         "  --help               this text\n";
}

std::optional<std::string> Options::parse(int argc, char** argv, std::span<const Flag> game_flags) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value, so the loop does not read it as an option. It fails only when the
    // command line ends here.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--draw-all") {
      draw_all = true;
    } else if (a == "--check-scenes") {
      check_scenes = true;
    } else if (a == "--frames") {
      if (!value(v) || !to_long(v, frames) || frames < 0) return "--frames needs a whole number of frames, 0 or more";
    } else if (a == "--dt") {
      if (!value(v)) return "--dt needs seconds";
      char* end = nullptr;
      dt = std::strtof(v.c_str(), &end);
      // An empty value parses as 0 without leaving text behind, so it is the range test that
      // rejects it. "0.5s" fails on the leftover letter and "nan" on isfinite.
      if (*end || !std::isfinite(dt) || dt <= 0 || dt > 1) return "--dt needs seconds above 0 and at most 1, got " + v;
    } else if (a == "--size") {
      if (!value(v)) return "--size needs WxH";
      auto x = v.find('x');
      long w = 0, h = 0;
      // Split at the first x: "720x1480" gives 720 and 1480, while "720x1480x2" fails because
      // "1480x2" is not a number. The limits are tested as long, before the narrowing to int.
      if (x == std::string::npos || !to_long(v.substr(0, x), w) || !to_long(v.substr(x + 1), h) || w < 16 || h < 16 ||
          w > 8192 || h > 8192)
        return "--size needs WxH in pixels (16 to 8192), got " + v;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    } else if (a == "--seed") {
      long s = 0;
      if (!value(v) || !to_long(v, s) || s < 0) return "--seed needs a whole number, 0 or more";
      seed = static_cast<std::uint64_t>(s);
    } else if (a == "--capture-every") {
      long k = 0;
      if (!value(v) || !to_long(v, k) || k < 1) return "--capture-every needs a whole number, 1 or more";
      capture_every = static_cast<int>(k);
    } else if (a == "--data" || a == "--scene" || a == "--input" || a == "--dump" || a == "--stats" ||
               a == "--events" || a == "--capture" || a == "--assets") {
      // The last branch catches whatever is left, so a new path option must be added both to the
      // condition above and to this chain, or its value would land in assets.
      std::string& out = a == "--data"      ? data
                         : a == "--scene"   ? scene
                         : a == "--input"   ? input
                         : a == "--dump"    ? dump
                         : a == "--stats"   ? stats
                         : a == "--events"  ? events
                         : a == "--capture" ? capture
                                            : assets;
      // Empty paths are refused because an empty field means the option was not given; App tests
      // for exactly that.
      if (!value(out) || out.empty()) return a + " needs a path";
    } else {
      bool known = false;
      for (const Flag& f : game_flags) {
        if (a != f.name) continue;
        known = true;
        // A flag and its value become neighbours in extra, which value_of relies on.
        extra.push_back(a);
        if (f.value) {
          if (!value(v)) return a + " needs a value";
          extra.push_back(v);
        }
      }
      if (!known) return "unknown option " + a;
    }
  }
  return std::nullopt;
}

bool Options::has(const std::string& flag) const {
  for (auto& e : extra)
    if (e == flag) return true;
  return false;
}

std::string Options::value_of(const std::string& flag) const {
  // Stops one short of the end, as a flag in last place has no value. The first occurrence wins:
  // "--level 3 --level 4" gives "3". Ask only about flags that take a value, since for others the
  // next entry is unrelated.
  for (std::size_t i = 0; i + 1 < extra.size(); ++i)
    if (extra[i] == flag) return extra[i + 1];
  return "";
}

std::string default_data_dir() {
  // The first variable that is set and not empty decides. ARCADE_DATA is used as it stands, the
  // other two get a subfolder, and the last resort is relative to the working directory.
  if (const char* x = std::getenv("ARCADE_DATA"); x && *x) return x;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/arcade";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/arcade";
  return ".arcade-data";
}

}  // namespace eng
