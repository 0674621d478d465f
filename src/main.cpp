#include <cstdio>

#include "autoplay/Player.h"
#include "game/register.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
  eng::Options opts;
  if (auto error = opts.parse(argc, argv)) {
    std::fprintf(stderr, "game: %s\n%s", error->c_str(), eng::Options::usage());
    return 2;
  }
  if (opts.help) {
    std::fputs(eng::Options::usage(), stdout);
    return 0;
  }
  eng::App app(opts, &game::register_types);
  if (opts.has("--autoplay")) app.add_driver(std::make_unique<game::autoplay::Player>());
  return app.run();
}
