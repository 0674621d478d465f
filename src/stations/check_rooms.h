#pragma once
// Scene-check rules shared by the stations that close a room (scene/Check.h).
#include "platform/scene/Check.h"

namespace game {

// Stations that close a room find its exit gate at child 0 of their parent, the room.
eng::check::Rule in_room_with_gate();
// Model and crane rooms build the pieces of child <room index> of the construction area.
eng::check::Rule detail_group();

}  // namespace game
