/*
 * Builds two scene rules that climb from the checked station to its room, and for the second on to
 * the level root, and report what is missing as a fault on "room".
 */
#include "stations/check_rooms.h"

#include <string>

namespace game {

using eng::CheckCtx;
using eng::GameObject;

eng::check::Rule in_room_with_gate() {
  return [](CheckCtx& c) {
    const GameObject* room = c.object().parent();
    if (!room || !room->child(0)) c.fault("room", "is not inside a room whose child 0 is the exit gate");
  };
}

// The room's index among the root's children picks its group: a room at index 3 needs child 3 of
// the construction area, so reordering rooms changes which pieces they build.
eng::check::Rule detail_group() {
  return [](CheckCtx& c) {
    const GameObject* room = c.object().parent();
    const GameObject* root = room ? room->parent() : nullptr;
    const GameObject* area = root ? root->child(0) : nullptr;
    // The area is itself child 0 of the root, so a station placed directly in it is rejected
    // rather than paired with a group.
    if (!room || !area || area == room) {
      c.fault("room", "is not in a room of a level root whose child 0 is the construction area");
      return;
    }
    const GameObject* group = area->child(room->sibling_index());
    if (!group)
      c.fault("room", "the construction area " + area->path() + " has no child " +
                          std::to_string(room->sibling_index()) + " for this room's pieces");
    else if (group->child_count() == 0)
      c.fault("room", "the detail group " + group->path() + " holds no pieces: the room can never be finished");
  };
}

}  // namespace game
