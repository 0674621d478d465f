/*
 * Keeps the world bar's fill in step with the screen bar. awake empties the fill and starts the
 * routine that moves the bar a frame later; meanwhile and afterwards late_update pulls the fill
 * towards the hub's bar, so a value from SetProgress lasts only until that pull. They all reach
 * the fill through fill(), which complains once if it is missing.
 */
#include "economy/TopProgress.h"

#include "characters/Support.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"

namespace game {

eng::GameObject* TopProgress::fill() {
  eng::GameObject* f = object().child(1);
  if (!f && !told_) {
    told_ = true;
    complain(*this, "TopProgress", "has no child 1 (the fill): the bar shows nothing");
  }
  return f;
}

void TopProgress::awake() {
  _ = this;
  if (eng::GameObject* f = fill()) f->transform.set_local_scale({0, 1, 1});
  start_routine(run_attach());
}

eng::Routine TopProgress::run_attach() {
  co_await eng::next_frame();
  eng::GameObject* area = LEVEL::_ ? LEVEL::_->object().child(0) : nullptr;
  if (!area) {
    complain(*this, "TopProgress", "no construction area (child 0 of LEVEL) to stand in: the bar stays put");
    co_return;
  }
  object().set_parent(area, true);
  object().transform.set_local_euler({0, 90, 0});
}

void TopProgress::late_update() {
  eng::GameObject* f = fill();
  PROTO* hub = PROTO::_.get();
  eng::GameObject* screen_bar = hub ? hub->_ui_Progress.get() : nullptr;
  if (!f || !screen_bar) return;
  float x = screen_bar->transform.local_scale().x;
  glm::vec3 s = f->transform.local_scale();
  // Covers 5 * dt of the remaining gap: a tenth at dt 0.02, all of it from 0.2 s up. The clamp
  // stops a long frame from overshooting.
  f->transform.set_local_scale(s + (glm::vec3(x, 1, 1) - s) * glm::clamp(5 * world().time.dt, 0.0f, 1.0f));
}

void TopProgress::SetProgress(float p) {
  if (eng::GameObject* f = fill()) f->transform.set_local_scale({p, 1, 1});
}

}  // namespace game
