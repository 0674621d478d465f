#pragma once
// The game's rules for `game --check-scenes`: for each behaviour kind, the children its code
// takes by index, the references and templates it clones, the lengths of the lists it indexes
// and the numbers it divides by or loops on. Each rule turns a fault the behaviour would only
// log at play time (or act on wrongly) into a line before the build ships. The rules name
// fields as the kinds register them, so a renamed field shows up as a fault of its own.
#include "platform/scene/Registry.h"

namespace game {

// Call after every kind is registered: some rules cover all kinds that have a given field.
void register_checks(eng::Registry& reg);

}  // namespace game
