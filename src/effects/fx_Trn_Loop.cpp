/*
 * Each enabling runs one routine that waits, records the pose and then writes pose plus offset
 * times curve value every frame. on_enable stops the earlier routine first, so two tweens never
 * write to the same transform.
 */
#include "effects/fx_Trn_Loop.h"

namespace game {

void fx_Trn_Loop::awake() {
  if (_b_wait_rnd) _wait = world().random.value();
}

void fx_Trn_Loop::on_enable() {
  stop_all_routines();
  start_routine(run_trn());
}

eng::Routine fx_Trn_Loop::run_trn() {
  for (float t = 0; t < _wait;) {
    t += world().time.dt;
    co_await eng::next_frame();
  }
  eng::Transform& tr = object().transform;
  // Read after the wait, so movement during it becomes part of the base.
  _v_pos_o = tr.local_position();
  _v_ang_o = tr.local_euler();
  _v_scl_o = tr.local_scale();
  float t = 0;
  for (;;) {
    t += (_b_Pause ? world().time.unscaled_dt : world().time.dt) * _speed;
    // Pinning to exactly 1 (1.03 becomes 1) ends the curve on its last value and makes the t != 1
    // test below reliable.
    if (t > 1 && !_b_loop) t = 1;
    float f = _cur.evaluate(t);
    if (_b_pos) tr.set_local_position(_v_pos_o + _v_pos_e * f);
    if (_b_ang) tr.set_local_euler(_v_ang_o + _v_ang_e * f);
    if (_b_scl) tr.set_local_scale(_v_scl_o + _v_scl_e * f);
    if (_b_loop || t != 1) {
      co_await eng::next_frame();
      continue;
    }
    if (_b_Destroy) world().destroy(&object());
    co_return;
  }
}

}  // namespace game
