#pragma once
// Ctrl: the base of every character driver, so the death handling can find and stop a
// character's driver without knowing which kind it is.
#include "platform/core/World.h"

namespace game {

class Ctrl : public eng::Behaviour {};

}  // namespace game
