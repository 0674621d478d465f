#pragma once
// The reach rule of `game --check-scenes`, which needs the level played rather than read: for
// every station of every room, some point at least kInside inside the ring drawn for its reach
// lies on the navigation mesh and can be walked to from where the room begins (its hint's first
// waypoint, else its origin). A reach smaller than kInside asks for its centre.
#include "platform/scene/Check.h"

namespace game {

inline constexpr float kInside = 0.3f;

// `opts` are the checker's own (its assets folder and seed are used for the play).
void check_reach(const eng::Options& opts, const std::string& file, const std::vector<eng::GameObject*>& roots,
                 std::vector<std::string>& faults);

}  // namespace game
