#pragma once
// The game's own command-line flags: each starts one of the drivers in this folder. main() hands
// them to the platform's option parser, which keeps them for it and lists them in --help.
#include "platform/app/Options.h"

namespace game::autoplay {

inline constexpr eng::Options::Flag kFlags[] = {
    {"--autoplay", nullptr, "let the built-in player play"},
    {"--monkey", "SEED", "random play"},
    {"--check", nullptr, "check the game's invariants every frame"},
};

}  // namespace game::autoplay
