/*
 * Plays one hit on the rock as a single routine: a squash, then the trash and debris, then the
 * change of shape. _n_size is the current stage and picks both the debris template and the child
 * to hide, so it moves on only at the very end. What a hit throws must not depend on the rock,
 * because the last hit destroys it.
 */
#include "production/Mine_X.h"

#include <algorithm>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "production/Stack_Trash.h"

namespace game {

namespace {

// Keeps a counter raised for as long as a routine runs, whichever way it exits. Copying is barred
// because each copy would lower the counter once more. The counter must outlive the guard.
struct Corr {
  int& n;
  explicit Corr(int& c) : n(c) { ++n; }
  ~Corr() { --n; }
  Corr(const Corr&) = delete;
  Corr& operator=(const Corr&) = delete;
};

glm::vec3 about_vertical(float degrees, glm::vec3 v) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * v;
}

}  // namespace

void Mine_X::awake() {
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(1);
  _col_Trig = sphere;
  if (object().child_count() < 3)
    complain(
        *this, "Mine_X",
        "has " + std::to_string(object().child_count()) + " children; its three shapes must be children 0, 1 and 2");
  if (_n_size < 0 || _n_size > 2) complain(*this, "Mine_X", "_n_size " + std::to_string(_n_size) + " is outside 0..2");
}

eng::Routine Mine_X::ie_Fx() {
  if (_corr_Work > 0) co_return;
  Corr guard(_corr_Work);
  eng::Transform& tr = object().transform;
  for (float t = 0; t < 1;) {
    // The squash takes 0.5 s; a curve value of 1 halves the height.
    t += 2 * world().time.dt;
    tr.set_local_scale({1, 1 - 0.5f * _cur_Fx.evaluate(t), 1});
    co_await eng::next_frame();
  }
  if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);

  // Clones go under the GAME object, not under the rock: they outlive it and leave its child
  // indices alone.
  eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
  if (!_pref_Stack_Tresh) {
    complain(*this, "Mine_X", "_pref_Stack_Tresh is not set: this hit throws no trash");
  } else {
    eng::GameObject* o =
        world().clone(_pref_Stack_Tresh->object(), tr.position() + glm::vec3(0, 1, 0), tr.rotation(), parent);
    Stack_Trash* trash = o->find<Stack_Trash>();
    Unit* hero = HERO::_ ? HERO::_->_Unit.get() : nullptr;
    // Started on the trash itself, so the flight to the hero goes on after the rock is destroyed.
    if (trash && hero) trash->start_routine(trash->ie_Magnit(hero));
  }

  eng::Random& rnd = world().random;
  eng::GameObject* debris = _n_size >= 0 && _n_size < static_cast<int>(_pref_Partic.size())
                                ? _pref_Partic[static_cast<std::size_t>(_n_size)].get()
                                : nullptr;
  if (!debris) complain(*this, "Mine_X", "_pref_Partic has no template for stage " + std::to_string(_n_size));
  // Three pieces leave 120 degrees apart, each turned by up to 25 more: with a = 120 and r = -10
  // the heading is 110 degrees, at speed 7 up and 1 outward.
  for (float a : {0.0f, 120.0f, 240.0f}) {
    if (!debris) break;
    eng::GameObject* piece = world().clone(*debris, tr.position(), tr.rotation(), parent);
    auto* body = piece->add<eng::Rigidbody>();
    float r = static_cast<float>(rnd.range(-25, 25));
    body->set_velocity(about_vertical(a + r, {0, 7, 1}));
    float s = static_cast<float>(rnd.range(-25, 25));
    float u = static_cast<float>(rnd.range(0, 100));
    float v = static_cast<float>(rnd.range(-100, 100));
    float w = static_cast<float>(rnd.range(-100, 100));
    // The design gives the spin in radians per second; the engine takes degrees.
    body->set_angular_velocity(glm::degrees(about_vertical(a + s, 0.1f * glm::vec3(u, v, w))));
    piece->transform.set_local_scale(glm::vec3(0.75f));
    world().destroy(piece, 2);
  }

  // The clamp matters because a negative stage cast to an unsigned index would become huge.
  if (eng::GameObject* shape = object().child(static_cast<std::size_t>(std::max(_n_size, 0)))) shape->set_active(false);
  if (_n_size >= 2) {
    world().destroy(&object());
    // Leaves before the stage advances, so _n_size does not pass 2 here.
    co_return;
  }
  if (eng::GameObject* next = object().child(static_cast<std::size_t>(std::max(_n_size, 0) + 1)))
    next->set_active(true);
  ++_n_size;
}

}  // namespace game
