#pragma once
// Builds Detour navigation mesh data (a single tile) from a NavInput with Recast. Ground is
// area kAreaGround; a team-closed obstacle turns the ground under it, widened by the agent
// radius, into that team's area; an obstacle closed to all removes the ground under it and the
// agent radius around it. Returns false with `error` naming the failed step.
#include <string>
#include <vector>

#include "platform/nav/NavInput.h"

namespace eng {

bool build_navmesh(const NavInput& in, const NavSettings& s, std::vector<unsigned char>& out, std::string& error);

}  // namespace eng
