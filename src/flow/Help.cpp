/*
 * Walks a target object through the waypoints and points an arrow from the hero to it. The routine
 * started on enabling writes _v_Delta, and late_update reads it to turn the arrow and keep it on
 * the hero. The object hides itself in awake and waits for GAME to activate it for the room.
 */
#include "flow/Help.h"

#include "characters/HERO.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"

namespace game {

void Help::awake() {
  _trn_Arraw = object().child(0);
  _trn_Trg = object().child(1);
  object().set_active(false);
}

void Help::on_enable() {
  if (_trn_Arraw) _trn_Arraw->set_active(true);
  start_routine(run_hint());
}

eng::Routine Help::run_hint() {
  // The index is local to the routine, so each activation starts again at the first waypoint. With
  // no waypoints at all the hint closes, even when _b_Stay is set.
  std::size_t i = 2;
  for (;;) {
    if (i >= object().child_count()) {
      if (_b_Stay && i > 2) break;
      fn_Close();
      co_return;
    }
    eng::GameObject* point = object().child(i);
    if (_trn_Trg) _trn_Trg->transform.set_position(point->transform.position());
    for (;;) {
      glm::vec3 trg = _trn_Trg ? _trn_Trg->transform.position() : point->transform.position();
      glm::vec3 h = hero_position();
      // Height is left out, so a waypoint above or below the hero still counts as reached within 1
      // unit on the ground.
      _v_Delta = {trg.x - h.x, 0, trg.z - h.z};
      if (glm::length(_v_Delta) < 1) break;
      co_await eng::next_frame();
    }
    // Reached: the banner, then straight on to the next waypoint in the same frame.
    if (point->name != "_" && PROTO::_) PROTO::_->start_routine(PROTO::_->ie_Time_Hide(point->name, 2));
    ++i;
  }
  // Staying: the arrow goes on pointing at the last waypoint, hidden while the hero is there.
  for (;;) {
    glm::vec3 trg = _trn_Trg ? _trn_Trg->transform.position() : glm::vec3(0);
    glm::vec3 h = hero_position();
    _v_Delta = {trg.x - h.x, 0, trg.z - h.z};
    bool away = glm::length(_v_Delta) >= 1;
    if (_trn_Arraw && _trn_Arraw->active_self() != away) _trn_Arraw->set_active(away);
    co_await eng::next_frame();
  }
}

void Help::late_update() {
  if (!_trn_Arraw) return;
  _trn_Arraw->transform.set_rotation(eng::look_rotation(_v_Delta, {0, 1, 0}, _trn_Arraw->transform.rotation()));
  _trn_Arraw->transform.set_position(hero_position());
}

// Also called from run_hint itself, which returns straight afterwards because its own routine has
// just been stopped.
void Help::fn_Close() {
  stop_all_routines();
  object().set_active(false);
}

}  // namespace game
