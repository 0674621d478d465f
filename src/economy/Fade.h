#pragma once
// The combat states live on their own layers of the shared controller ("Idle_"/"Fire_" on the
// upper-body layer, "Dead" on the base layer). A cross-fade named only by its state goes to
// the first layer that holds it, so callers need not know the controller's layout.
#include <string_view>

#include "platform/anim/Animator.h"

namespace game {

inline void fade_state(eng::Animator& _an, std::string_view _state, float _seconds) {
  for (int i = 0; i < _an.layer_count(); ++i)
    if (_an.has_state(_state, i)) {
      _an.cross_fade(_state, _seconds, i);
      return;
    }
  // No layer holds it: the animator says so in its own log line.
  _an.cross_fade(_state, _seconds, 0);
}

}  // namespace game
