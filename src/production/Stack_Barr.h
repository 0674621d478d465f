#pragma once
// Stack_Barr: an item that starts as a free physical body.
#include "production/Stack.h"

namespace game {

class Stack_Barr : public Stack {};

}  // namespace game
