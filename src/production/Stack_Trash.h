#pragma once
// Stack_Trash: the raw material. Lies kinematic until a character's magnet flies it onto the
// character's back.
#include "production/Stack.h"

namespace game {

class Unit;

class Stack_Trash : public Stack {
 public:
  int _corr_Magnit = 0;

  void awake() override;

  // Reserves the character's next slot at once, then flies onto it (about 0.5 s). Ends at once
  // for a full character or while another flight of this item runs.
  eng::Routine ie_Magnit(eng::Ref<Unit> _Unit);
};

}  // namespace game
