/*
 * Steers a thief from one endless routine that fn_ starts: each frame it reads the hero's position
 * and gives the navigation agent either the thief's own place or a drawn spot to walk to. It fires
 * nothing itself and learns of a target through the weapon's _min_dist.
 */
#include "economy/Thif.h"

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "platform/nav/NavAgent.h"

namespace game {

namespace {

constexpr float kNo_Target = 9999999;

}  // namespace

Thif* Thif::fn_() {
  start_routine(ie_Run());
  return this;
}

eng::Routine Thif::ie_Run() {
  _Unit = object().find<Unit>();
  if (!_Unit) complain(*this, "Thif", "has no Unit on the same object: it stays where it is");
  co_await eng::next_frame();
  glm::vec3 spot{0};
  bool has_spot = false;
  // Starting at a full period makes the first pass with a hero draw a spot at once, not a second
  // later.
  for (float since = kSpot_Period;; since += world().time.dt) {
    Unit* u = _Unit.get();
    if (!u) co_return;
    eng::Transform& me = u->object().transform;
    // With the hero gone (after his death, until the reload) there is nobody to follow.
    if (HERO::_) {
      glm::vec3 hero = HERO::_->object().transform.position();
      if (since >= kSpot_Period) {
        since = 0;
        eng::Random& rnd = world().random;
        spot = hero + glm::vec3(rnd.range(-kSpot_Spread, kSpot_Spread), 0, rnd.range(-kSpot_Spread, kSpot_Spread));
        has_spot = true;
      }
      // A _min_dist of 9999999 or more is read as having no target.
      bool engaged = u->_Ataka && u->_Ataka->_min_dist < kNo_Target;
      if (u->_Agent) {
        // Its own position as destination ends the walk.
        if (engaged && glm::distance(me.position(), hero) < kNear_Hero)
          u->_Agent->set_destination(me.position());
        else if (has_spot)
          u->_Agent->set_destination(spot);
      }
    }
    co_await eng::next_frame();
  }
}

}  // namespace game
