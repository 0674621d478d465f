#pragma once
// The program's options as a benchmark runs it: headless and quiet, its stored data in
// DIR/data (a fresh folder, so no earlier run's saves change what is timed), and the
// benchmark's own arguments after those (a scene, a capture folder).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Options.h"

namespace bench {

// Returns the command line's error, or nothing when `opts` is ready.
inline std::optional<std::string> headless_options(eng::Options& opts, const std::filesystem::path& dir,
                                                   std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"game", "--headless", "--quiet", "--data", (dir / "data").string()};
  args.insert(args.end(), more.begin(), more.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return opts.parse(static_cast<int>(argv.size()), argv.data());
}

}  // namespace bench
