#include "effects/fx_Enable.h"

#include "characters/Support.h"
#include "flow/PROTO.h"

namespace game {

void fx_Enable::awake() { _v_Scale = object().transform.local_scale(); }

void fx_Enable::on_enable() { start_routine(run_enable()); }

eng::Routine fx_Enable::run_enable() {
  co_await eng::next_frame();
  for (float t = 0; t < 1;) {
    PROTO* hub = PROTO::_.get();
    if (!hub) {
      // Without the curve the object would shrink to nothing; it keeps its own scale instead.
      if (!told_)
        complain(*this, "fx_Enable", "no PROTO in the scene for _cur_On: the object shows without popping in");
      told_ = true;
      object().transform.set_local_scale(_v_Scale);
      co_return;
    }
    t += 2 * world().time.unscaled_dt;
    object().transform.set_local_scale(_v_Scale * hub->_cur_On.evaluate(t));
    co_await eng::next_frame();
  }
}

}  // namespace game
