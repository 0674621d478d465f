#pragma once
// The scene check's rules that hold for every kind with a given field; each kind's own rules
// are registered with the kind (`.check(...)` beside its fields).
#include "platform/scene/Registry.h"

namespace game {

// Call after every kind is registered. The rules go first in each kind's list of rules.
void register_checks(eng::Registry& reg);

}  // namespace game
