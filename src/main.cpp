/*
 * Reads the command line, then either checks the scenes and exits or builds the App, attaches the
 * drivers asked for and runs it. A command line it can't use ends with exit code 2, and help with
 * 0.
 */
#include <charconv>
#include <cstdio>
#include <iostream>

#include "autoplay/Check.h"
#include "autoplay/Flags.h"
#include "autoplay/Monkey.h"
#include "autoplay/Player.h"
#include "game/check_reach.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/scene/Check.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Loop.h"
#include "platform/web/Screen.h"
#endif

int main(int argc, char** argv) {
  eng::Options opts;
  if (auto error = opts.parse(argc, argv, game::autoplay::kFlags)) {
    std::fprintf(stderr, "game: %s\n%s", error->c_str(), eng::Options::usage(game::autoplay::kFlags).c_str());
    return 2;
  }
  if (opts.help) {
    std::fputs(eng::Options::usage(game::autoplay::kFlags).c_str(), stdout);
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // The picture is as large as the page's canvas in device pixels, within the cap.
  glm::ivec2 px = eng::web::canvas_pixels();
  // Set after parsing, so the canvas size replaces a width or height given as an option.
  opts.width = px.x;
  opts.height = px.y;
#endif
  // Returns before the App below is made; the reach rule is handed in as a callback and starts an
  // App of its own for each level.
  if (opts.check_scenes)
    return eng::check_scenes(
        opts, &game::register_types, std::cout,
        [&opts](const std::string& file, const std::vector<eng::GameObject*>& roots, std::vector<std::string>& faults) {
          game::check_reach(opts, file, roots, faults);
        });
  auto app = std::make_unique<eng::App>(opts, &game::register_types);
  if (opts.has("--autoplay")) app->add_driver(std::make_unique<game::autoplay::Player>());
  if (opts.has("--monkey")) {
    const std::string seed = opts.value_of("--monkey");
    unsigned n = 0;
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n);
    // Both tests are needed: "abc", "-1" and an empty seed set ec, while "12x" parses as 12 but
    // stops before the end of the text.
    if (ec != std::errc() || end != seed.data() + seed.size()) {
      std::fprintf(stderr, "game: --monkey needs a whole number as its seed, not \"%s\"\n", seed.c_str());
      return 2;
    }
    app->add_driver(std::make_unique<game::autoplay::Monkey>(n));
  }
  if (opts.has("--check")) app->add_driver(std::make_unique<game::autoplay::Check>());
#ifdef __EMSCRIPTEN__
  // The web loop takes ownership of the App, which is why it is held by a unique_ptr.
  return eng::web::run(std::move(app));
#else
  return app->run();
#endif
}
