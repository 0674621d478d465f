/*
 * Flies a projectile, settles its first contact and carries out the death that may follow. fn_
 * sets up the layer, body and lifetime; on_collision_enter then uses the body stored there, plays
 * the impact once and lets only the first contact take health. When the health change returns
 * false, on_death takes over and splits the model from the character, so that the two can end at
 * different times.
 */
#include "economy/Out.h"

#include "characters/Bot.h"
#include "characters/Ctrl.h"
#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Fade.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "game/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

constexpr float kDead_Body_Time = 2;
const glm::vec3 kLine_Start{0.1f, 0.2f, 1};
const glm::vec3 kLine_Full{0.7f, 0.2f, 1};

}  // namespace

Out* Out::fn_(Ataka* _in_Ataka) {
  _Ataka = _in_Ataka;
  if (_in_Ataka && _in_Ataka->_Unit) {
    int layer = shot_layer(_in_Ataka->_Unit->_klan);
    if (layer >= 0 && layer < eng::kLayerCount) object().set_layer(layer);
  }
  _Rigid = object().find<eng::Rigidbody>();
  if (eng::Rigidbody* rb = _Rigid.get()) {
    rb->set_use_gravity(false);
    rb->set_velocity(object().transform.forward() * _speed);
    rb->set_interpolate(true);
    rb->set_continuous(true);
  } else {
    complain(*this, "Out", "has no Rigidbody: it cannot fly");
  }
  // Scheduled outside the branch above, so a projectile without a Rigidbody also goes after _life
  // seconds.
  world().destroy(&object(), _life);
  return this;
}

void Out::start() {
  if (fireLine) fireLine->transform.set_local_scale(kLine_Start);
}

void Out::update() {
  if (!fireLine) return;
  eng::Transform& t = fireLine->transform;
  // A frame of 4 ms covers 0.4 of the remaining way to full size, and one of 10 ms or more covers
  // all of it. Without the clamp a longer frame would overshoot.
  float k = glm::clamp(100 * world().time.dt, 0.0f, 1.0f);
  t.set_local_scale(t.local_scale() + (kLine_Full - t.local_scale()) * k);
}

void Out::on_collision_enter(const eng::Collision& _col) {
  eng::Transform& me = object().transform;
  if (!isActivate) {
    isActivate = true;
    if (fireLine) fireLine->set_active(false);
    if (fireFx) world().clone(*fireFx, me.position(), me.rotation(), nullptr);
  }
  if (!_b_uboy) return;
  // Spent before the collider is looked at, so even a wall uses up the hit and a later contact
  // with a character costs no health.
  _b_uboy = false;
  if (eng::Rigidbody* rb = _Rigid.get()) {
    rb->set_use_gravity(true);
    eng::Random& rnd = world().random;
    glm::vec3 spin(rnd.range(-10, 10), rnd.range(-10, 10), rnd.range(-10, 10));
    // Drawn in radians per second; the body takes degrees.
    rb->set_angular_velocity(glm::degrees(spin));
  }
  Unit* u = _col.collider ? _col.collider->object().find_in_parents<Unit>() : nullptr;
  _trg_Unit = u;
  if (!u) return;
  // Several projectiles may land in one physics step; the first one that kills is the only
  // death, so the loot drops once.
  if (u->_all_hp <= 0) return;
  if (u->_Animat) {
    u->fn_Stack_Droop();
    u->start_routine(u->ie_Color());
  }
  // A true result ends the hit here; only false goes on to the death.
  if (u->fn_Hp_Delta(-_damag)) return;
  on_death(*u);
}

void on_death(Unit& _Unit) {
  eng::World& w = _Unit.world();
  if (HERO::_ && HERO::_->_Unit.get() == &_Unit && PROTO::_) {
    if (PROTO::_->_ui_Game) PROTO::_->_ui_Game->set_active(false);
    if (PROTO::_->_ui_Los) PROTO::_->_ui_Los->set_active(true);
  }
  if (eng::Animator* an = _Unit._Animat.get()) {
    _Unit.fn_Stack_Droop();
    if (Ctrl* driver = _Unit.object().find<Ctrl>()) driver->set_enabled(false);
    an->speed = 1;
    for (int layer : {1, 2, 3})
      if (layer < an->layer_count()) an->set_layer_weight(layer, 0);
    fade_state(*an, "Dead", 0.15f);
    eng::GameObject* model = &an->object();
    // The figure that holds the station tools would stand the body up again on the next
    // joystick change.
    if (Bot* figure = model->find<Bot>()) {
      figure->stop_all_routines();
      figure->set_enabled(false);
    }
    if (model != &_Unit.object()) {
      // Moved out first, because the character's object is destroyed at the end of this function
      // and would take a child model with it.
      model->set_parent(GAME::_ ? &GAME::_->object() : nullptr, true);
      w.destroy(model, kDead_Body_Time);
    }
  }
  _Unit.fn_Destroy();
  w.destroy(&_Unit.object());
}

}  // namespace game
