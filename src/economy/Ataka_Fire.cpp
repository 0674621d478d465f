/*
 * Runs the weapon in two endless routines that share its fields. One searches for a target, fires
 * and waits; the other turns the wearer and blends the animator layers every frame. They meet in
 * _v_Body, the aim direction, and _min_dist, which tells the turning routine whether a target was
 * found. The turning routine also prepares the chest rotation that late_update writes. Both end
 * once the wearer is gone.
 */
#include <cmath>

#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Fade.h"
#include "economy/Out.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "game/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

constexpr float kNo_Target = 9999999;
constexpr int kLayer_Upper = 3;
const glm::vec3 kUp{0, 1, 0};

// Both routines wait on this before their loops, so opening the help panel later does not pause
// them.
bool help_shown() { return PROTO::_ && PROTO::_->_ui_Help && PROTO::_->_ui_Help->active_self(); }

// A weapon looks for the other team's characters.
int enemy_layer(const Unit& u) { return unit_layer(u._klan == 0 ? 1 : 0); }

glm::quat look(glm::vec3 dir, glm::quat fallback) { return eng::look_rotation(dir, kUp, fallback); }

// Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. A vector of
// almost no length yields 0 degrees instead of a division by zero.
float angle_deg(glm::vec3 a, glm::vec3 b) {
  float lens = glm::length(a) * glm::length(b);
  if (lens < 1e-15f) return 0;
  return glm::degrees(std::acos(glm::clamp(glm::dot(a, b) / lens, -1.0f, 1.0f)));
}

}  // namespace

eng::Routine Ataka::ie_Start() {
  co_await eng::next_frame();
  start_routine(ie_Fire());
  start_routine(ie_Tura());
}

eng::Routine Ataka::ie_Fire() {
  while (help_shown()) co_await eng::next_frame();
  bool reload_told = false, out_told = false;
  for (;;) {
    // Looked up anew each round, because the wearer may have been destroyed during the wait that
    // ended the last one.
    Unit* me = _Unit.get();
    if (!me || !world().physics) co_return;
    eng::Physics& ph = *world().physics;

    _min_dist = kNo_Target;
    eng::Ref<eng::Collider> target;
    int layer = enemy_layer(*me);
    glm::vec3 at = me->object().transform.position();
    _col_S.clear();
    for (eng::Collider* c : ph.overlap_sphere(at, _distance, 1u << layer)) _col_S.emplace_back(c);
    for (auto& ref : _col_S) {
      eng::Collider* c = ref.get();
      if (!c) continue;
      _v_delta = c->object().transform.position() - at;
      // Squared lengths order the same way as lengths, so no root is needed. The cheap distance
      // test also comes before the ray, which is cast only for candidates nearer than the best so
      // far.
      float a = glm::dot(_v_delta, _v_delta);
      if (a >= _min_dist) continue;
      // Walls hide a target; triggers are no walls.
      std::uint32_t sight = (1u << kLayer_Walls) | (1u << layer);
      // The ray starts one unit above the wearer's position and must strike the candidate itself.
      // The enemy layer is in the mask too, so another enemy standing in front hides the one
      // behind.
      if (ph.raycast(at + kUp, _v_delta, _distance, sight, _hit, false) && _hit.collider &&
          &_hit.collider->object() == &c->object()) {
        target = c;
        _min_dist = a;
      }
    }
    if (!target) {
      co_await eng::next_frame();
      continue;
    }

    _v_Body = target->object().transform.position() - at;
    glm::quat aim = look(_v_Body, object().transform.rotation());
    eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
    if (!_pref_Out) {
      if (!out_told) complain(*this, "Ataka", "_pref_Out is not set: the volleys have no projectile");
      out_told = true;
    } else {
      for (int i = 0; i < _count; ++i) {
        // Centres the fan on the aim. With _angle 15, three projectiles go out at -15, 0 and 15
        // degrees, two at -7.5 and 7.5, and a single one straight ahead.
        float spread = _angle * (static_cast<float>(i) - static_cast<float>(_count - 1) / 2);
        glm::quat rot = aim * glm::angleAxis(glm::radians(spread), kUp);
        eng::GameObject* shot = world().clone(*_pref_Out, object().transform.position(), rot, parent);
        if (Out* o = shot->find<Out>()) {
          o->fn_(this);
        } else {
          if (!out_told)
            complain(*this, "Ataka", "_pref_Out " + _pref_Out->name + " has no Out: its clones do not fly");
          out_told = true;
        }
      }
    }
    if (_pref_Audio) world().destroy(world().clone(*_pref_Audio, parent), 2);
    if (me->_Animat) fade_state(*me->_Animat, "Fire_" + _name_atak, 0.01f);

    // Written as a negation so that NaN lands here as well. The wait for a frame is essential:
    // without it the loop would never give control back.
    if (!(_reload > 0)) {
      if (!reload_told) {
        reload_told = true;
        complain(*this, "Ataka", "_reload " + number_text(_reload) + " is not above 0: one volley per frame");
      }
      co_await eng::next_frame();
      continue;
    }
    for (float t = 0; t < _reload;) {
      t += world().time.dt;
      me = _Unit.get();
      if (!me) co_return;
      // The aim follows the target through the pause. If the target is destroyed meanwhile, the
      // last direction stays.
      if (target) _v_Body = target->object().transform.position() - me->object().transform.position();
      co_await eng::next_frame();
    }
  }
}

eng::Routine Ataka::ie_Tura() {
  _v_Hips = object().transform.forward();
  while (help_shown()) co_await eng::next_frame();
  if (Unit* u = _Unit.get())
    if (u->_Animat) u->_Animat->set_layer_weight(kLayer_Upper, 1);
  for (;;) {
    Unit* u = _Unit.get();
    if (!u) co_return;
    eng::Transform& me = u->object().transform;
    eng::Animator* an = u->_Animat.get();
    glm::vec3 v = u->_Agent ? u->_Agent->velocity() : glm::vec3(0);
    float dt = world().time.dt;
    // Clamped to 1 so that a long frame reaches the goal instead of overshooting it. At _lerp 15
    // and a frame of 0.02 s the weights cover 0.3 of what remains.
    float k = glm::clamp(_lerp * dt, 0.0f, 1.0f);
    bool moving = glm::dot(v, v) >= 1e-10f;
    glm::quat goal;
    if (!moving) {
      _v_Hips = _v_Body;
      goal = look(_v_Hips, me.rotation());
      if (an) {
        an->set_layer_weight(2, (1 - k) * an->layer_weight(1));
        an->set_layer_weight(1, (1 - k) * an->layer_weight(2));
      }
    } else {
      _v_Hips = v;
      goal = look(v, me.rotation());
      // From 70 degrees between movement and aim the wearer counts as walking backwards: the hips
      // turn half round to stay near the aim, while layer 1 fades out and layer 2 fades in.
      bool backwards = angle_deg(v, _v_Body) >= 70;
      if (backwards) goal = glm::angleAxis(glm::radians(180.0f), kUp) * goal;
      if (an) {
        float fr = an->layer_weight(1), bk = an->layer_weight(2);
        an->set_layer_weight(1, fr + ((backwards ? 0.0f : 1.0f) - fr) * k);
        an->set_layer_weight(2, bk + ((backwards ? 1.0f : 0.0f) - bk) * k);
      }
    }
    float turn = glm::clamp(15 * dt, 0.0f, 1.0f);
    _q_Hips = eng::nlerp(me.rotation(), goal, turn);
    // With nothing to shoot at, the upper body looks where the wearer walks; standing still, it
    // keeps its last direction.
    if (_min_dist == kNo_Target && moving) _v_Body = v;
    if (eng::GameObject* upper = _trn_Upper.get()) {
      glm::quat aim = look(_v_Body, upper->transform.rotation()) * eng::euler_to_quat(u->_v_Correct_Body);
      _q_Body = eng::nlerp(upper->transform.rotation(), aim, turn);
    }
    me.set_rotation(_q_Hips);
    co_await eng::next_frame();
  }
}

void Ataka::late_update() {
  Unit* u = _Unit.get();
  eng::GameObject* upper = _trn_Upper.get();
  if (!u || !upper) return;
  upper->transform.set_rotation(_q_Body);
  eng::Transform& me = u->object().transform;
  // Keeps the turn about the vertical axis and drops any tilt, which arises when the aim points at
  // a target higher or lower than the wearer.
  me.set_euler({0, me.euler().y, 0});
}

}  // namespace game
