/*
 * Disables the Animator component alone, leaving its object active; a missing one is only logged.
 */
#include "economy/MoneyDelAnim.h"

#include "characters/Support.h"
#include "platform/anim/Animator.h"

namespace game {

void MoneyDelAnim::StopAnimator() {
  if (auto* a = object().find<eng::Animator>())
    a->set_enabled(false);
  else
    complain(*this, "MoneyDelAnim", "no Animator on this object to stop");
}

}  // namespace game
