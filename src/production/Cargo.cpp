/*
 * Runs the bay as one routine: it waits for the hero, then for each trip clones a car, turns the
 * bay, waits for the load to go, turns again and destroys the car. The car is a child of the bay,
 * so turning the bay is what moves it.
 */
#include "production/Cargo.h"

#include "characters/HERO.h"
#include "characters/Support.h"
#include "flow/PROTO.h"

namespace game {

namespace {

constexpr float kCall_Distance = 4;
constexpr float kCall_Ahead = 10;

}  // namespace

void Cargo::start() { start_routine(run_cargo()); }

eng::Routine Cargo::run_cargo() {
  co_await eng::next_frame();
  // Taken once, before the first turn, and along the world's z axis, so the bay's rotation does
  // not move the calling point.
  glm::vec3 call = object().transform.position() + kCall_Ahead * glm::vec3(0, 0, 1);
  for (;;) {
    HERO* hero = HERO::_.get();
    if (hero && glm::distance(hero->object().transform.position(), call) <= kCall_Distance) break;
    co_await eng::next_frame();
  }

  eng::Ref<eng::GameObject> model = object().child(0);
  for (int trip = 0; trip < _kol_hodok; ++trip) {
    if (!model) {
      complain(*this, "Cargo", "has no child 0 to clone as its car: no car comes");
      co_return;
    }
    if (PROTO::_) PROTO::_->fn_Audio(4);
    const eng::Transform& at = model->transform;
    eng::GameObject* made = world().clone(*model, at.position(), at.rotation(), &object());
    car = made;
    made->set_active(true);

    co_await run_turn();

    for (;;) {
      eng::GameObject* c = car.get();
      eng::GameObject* load = c ? c->child(0) : nullptr;
      if (c && !load && !told_load_) {
        told_load_ = true;
        complain(*this, "Cargo", "its car has no child 0 to hold the load: each car leaves at once");
      }
      // A car that has gone meanwhile gives a null load and ends the wait too.
      if (!load || load->child_count() == 0) break;
      co_await eng::next_frame();
    }

    co_await run_turn();
    eng::GameObject* gone = car.get();
    car = nullptr;
    if (gone) world().destroy(gone);
  }
}

eng::Routine Cargo::run_turn() {
  glm::quat q0 = object().transform.rotation();
  for (float t = 0; t < 1;) {
    t += 0.5f * world().time.dt;
    if (!PROTO::_ && !told_hub_) {
      told_hub_ = true;
      complain(*this, "Cargo", "no PROTO in the scene: the bay turns without its _cur_Soft easing");
    }
    float s = PROTO::eased(&PROTO::_cur_Soft, t);
    glm::quat to = q0 * glm::angleAxis(glm::radians(180 * s), glm::vec3(0, 1, 0));
    // The eased angle is blended in by t once more: with s at 0.5 when t is 0.5, the goal is 90
    // degrees and the bay stands at 45. The clamp matters on the last frame, where t may pass 1.
    object().transform.set_rotation(eng::nlerp(q0, to, glm::clamp(t, 0.0f, 1.0f)));
    co_await eng::next_frame();
  }
}

}  // namespace game
