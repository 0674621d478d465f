/*
 * Connects a character to a Draw station: update looks for one each frame, ie_Use hands its reach
 * and the kUse_Draw settings to ie_Use_A, and fn_Transfer starts the drawing.
 */
#include "stations/User_Draw.h"

#include "stations/Draw.h"

namespace game {

void User_Draw::awake() {
  User::awake();
  // Set after the base awake, so that nothing done there can overwrite it.
  _time_use = kUse_Draw.time_use;
}

void User_Draw::update() { fn_Find(_Draw, &User_Draw::ie_Use); }

eng::Routine User_Draw::ie_Use(eng::Ref<Draw> _station) {
  // A station that is gone gives a reach of -1.
  return ie_Use_A(_station, _station ? fn_Reach(_station->_Col) : -1.0f, kUse_Draw.icon);
}

eng::RoutineRef User_Draw::fn_Transfer() {
  Draw* d = _Draw.get();
  if (!d) return {};
  // Started on the station, so the routine belongs to it and not to the character.
  return d->start_routine(d->ie_Draw());
}

}  // namespace game
