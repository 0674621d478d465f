/*
 * Gives a character its capsule, rigid body and agent in awake, then its suit, health bar, use
 * ring and bubble in start. After that, update rebuilds the list of touched colliders, late_update
 * turns the figure towards its movement, and a routine scans for dollars to pull. Carried items
 * live in _stack_S with the bottom one first: fn_Stack_Sort places them by index, while
 * fn_Stack_Plus attaches an item and fn_Stack_Droop releases them all.
 */
#include "characters/Unit.h"

#include <algorithm>

#include "characters/Hp.h"
#include "characters/Sms.h"
#include "characters/Support.h"
#include "characters/Use.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Dollar.h"
#include "economy/Mask.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "game/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderers.h"
#include "production/Stack.h"

namespace game {

namespace {}  // namespace

void Unit::awake() {
  // The turn from the aim to the upper-chest bone. The chest of our humanoid rig is aligned with
  // the character, so it takes none; the turn of the rig the design was drawn on, (8.4, 140, -97),
  // would lay our chest on its side.
  _v_Correct_Body = {0, 0, 0};

  auto* caps = object().add<eng::CapsuleCollider>();
  caps->set_radius(0.25f);
  caps->set_center({0, 0.8f, 0});
  caps->set_height(1.6f);
  _col_Caps = caps;

  auto* body = object().add<eng::Rigidbody>();
  body->set_mass(10);
  body->set_drag(5);
  // Collisions must not tip the character over. late_update does the turning through the
  // transform, which is also why the agent's own rotation is switched off below.
  body->set_freeze_rotation_x(true);
  body->set_freeze_rotation_y(true);
  body->set_freeze_rotation_z(true);
  body->set_continuous(true);
  _Rigid = body;

  auto* agent = object().add<eng::NavAgent>();
  agent->auto_braking = false;
  agent->set_angular_speed(360);
  agent->set_acceleration(100);
  agent->set_radius(0.25f);
  agent->update_rotation = false;
  auto* first_caps = object().find<eng::CapsuleCollider>();
  // Needs a capsule on the object by now. A radius of 0.25 makes the agent stop 0.28 from its
  // target, so HERO's target 0.5 ahead stays outside that distance.
  agent->set_stopping_distance(first_caps->radius() + 0.03f);
  _Agent = agent;

  if (int layer = unit_layer(_klan); layer < 0 || layer >= eng::kLayerCount)
    complain(*this, "Unit",
             "_klan " + std::to_string(_klan) + " gives no layer (0.." + std::to_string(eng::kLayerCount - 1) +
                 "); the layer stays " + std::to_string(object().layer()));
  else
    object().set_layer(layer);
}

void Unit::set_up_suit() {
  // The room routine may have dressed the character already (restored outfits) when its own
  // first frame comes: the suit it wears then is the one to keep.
  if (!_Body)
    if (Body* suit = object().find_in_children<Body>()) suit->fn_();
  // Tested again because the suit's fn_ may have set _Body in the meantime. A suited character
  // starts at full health.
  if (_Body) {
    _all_hp = _max_hp;
    return;
  }
  // Without a suit the character uses the first animator of its figure and its own speed.
  _Animat = object().find_in_children<eng::Animator>(true);
  fn_Speed_Set(_speed);
}

void Unit::start() {
  // Comes first because the bar below is given _max_hp and drawn from _all_hp, which a suited
  // character gets here.
  set_up_suit();

  PROTO* hub = PROTO::_.get();
  if (!hub) {
    complain(*this, "Unit", "no PROTO in the scene: no health bar, use ring or bubble");
  } else {
    eng::Transform& t = object().transform;
    glm::vec3 at = t.position();
    glm::quat rot = t.rotation();

    if (!hub->_pref_Hp) {
      complain(*this, "Unit", "PROTO._pref_Hp is not set: no health bar");
    } else if (Hp* hp = world().clone(*hub->_pref_Hp, at, rot, &object())->find<Hp>()) {
      _Hp = hp->fn_(_max_hp);
    } else {
      complain(*this, "Unit", "PROTO._pref_Hp has no Hp");
    }
    fn_Hp_Delta(0);

    if (!hub->_pref_Use) {
      complain(*this, "Unit", "PROTO._pref_Use is not set: no use ring");
    } else if (Use* use = world().clone(*hub->_pref_Use, at + glm::vec3(0, 4, 0), rot, &object())->find<Use>()) {
      _Use = use->fn_(1);
    } else {
      complain(*this, "Unit", "PROTO._pref_Use has no Use");
    }

    if (!hub->_pref_Sms_Jewl) {
      complain(*this, "Unit", "PROTO._pref_Sms_Jewl is not set: no bubble");
    } else {
      eng::GameObject* bubble =
          world().clone(*hub->_pref_Sms_Jewl, at + glm::vec3(0, 3, 0), glm::quat(1, 0, 0, 0), &object());
      _Sms = bubble->find<Sms>();
      if (!_Sms) complain(*this, "Unit", "PROTO._pref_Sms_Jewl has no Sms");
      if (_stack_max <= 0)
        bubble->set_active(false);
      else
        fn_Sms_Bufer(stack_text());
    }
  }

  start_routine(ie_Magnit());
}

// The list is emptied even when there is no physics, so it never carries over colliders from an
// earlier frame.
void Unit::update() {
  _col_Use_L.clear();
  if (!world().physics) return;
  glm::vec3 p = object().transform.position();
  for (eng::Collider* c :
       world().physics->overlap_capsule(p - glm::vec3(0, 1, 0), p + glm::vec3(0, 1, 0), kUse_Capsule))
    _col_Use_L.emplace_back(c);
}

// While _Ataka is set the facing is left alone, and a standing agent keeps its last one. At 60
// frames a second each frame covers a quarter of the remaining turn (15 / 60); the clamp stops a
// long frame from overshooting.
void Unit::late_update() {
  if (_Ataka || !_Agent) return;
  glm::vec3 v = _Agent->velocity();
  if (glm::dot(v, v) < 1e-10f) return;
  eng::Transform& t = object().transform;
  glm::quat look = eng::look_rotation(v, {0, 1, 0}, t.rotation());
  t.set_rotation(eng::nlerp(t.rotation(), look, glm::clamp(15 * world().time.dt, 0.0f, 1.0f)));
}

bool Unit::magnit_dollar(eng::Collider& c) {
  Dollar* d = c.object().find<Dollar>();
  if (!d || !d->_b_magnit) return false;
  d->start_routine(d->ie_Magnit(this));
  return true;
}

eng::Routine Unit::ie_Magnit() {
  for (;;) {
    if (_magnit_radius != 0 && world().physics) {
      _col_S.clear();
      for (eng::Collider* c : world().physics->overlap_sphere(object().transform.position(), _magnit_radius)) {
        _col_S.emplace_back(c);
        magnit_dollar(*c);
      }
    }
    co_await eng::next_frame();
  }
}

void Unit::fn_Speed_Set(float _f) {
  if (_Agent) {
    if (_f < 0)
      complain(*this, "Unit", "speed " + std::to_string(_f) + " is below 0; the agent keeps its speed");
    else
      _Agent->set_speed(_f);
  }
  if (_Animat) {
    _Animat->set_float("Speed_Fr", _f * 0.2f);
    _Animat->set_float("Speed_Bk", _f * 0.2f);
  }
}

// Returns false once health is at 0 or below. The line's scale is the points times 0.01, so 60
// points draw 0.6. The bar is hidden at full health and again at 0, and shown in between. A delta
// of 0 only refreshes it, as start does.
bool Unit::fn_Hp_Delta(float _delta) {
  _all_hp += _delta;
  if (_Hp && _Hp->_trn_Line) _Hp->_trn_Line->transform.set_local_scale({_all_hp * 0.01f, 1, 1});
  eng::GameObject* pivot = _Hp ? _Hp->_trn_Pivot.get() : nullptr;
  if (_all_hp >= _max_hp) {
    _all_hp = _max_hp;
    if (pivot) pivot->set_active(false);
  } else if (pivot) {
    pivot->set_active(true);
  }
  if (_all_hp > 0) return true;
  if (pivot) pivot->set_active(false);
  return false;
}

eng::GameObject* Unit::back_anchor() {
  eng::GameObject* spine = _Animat ? _Animat->bone(eng::Bone::Spine) : nullptr;
  eng::GameObject* anchor = spine && spine->parent() ? spine->parent()->parent() : nullptr;
  // Logged once, since sorting asks for the anchor again for each item.
  if (!anchor && !anchor_missing_told_) {
    anchor_missing_told_ = true;
    complain(*this, "Unit",
             "carries items but has no animator whose Spine bone has a grandparent; items hang from the character");
  }
  return anchor ? anchor : &object();
}

// Items stand 0.5 apart and 0.3 behind: index 0 at height 0.7, index 2 at 1.7, before the anchor's
// local rotation turns the offset.
glm::vec3 Unit::fn_Stack_Pos(int _i) {
  eng::GameObject* a = back_anchor();
  const eng::Transform& me = object().transform;
  glm::vec3 off = me.up() * (0.7f + 0.5f * static_cast<float>(_i)) - me.forward() * 0.3f;
  return a->transform.position() + a->transform.local_rotation() * off;
}

std::string Unit::stack_text() const { return std::to_string(_stack_S.size()) + "/" + std::to_string(_stack_max); }

// Does not add the item to _stack_S: an item already in the list gets its place from the sort at
// the end. Its colliders go off and its body turns kinematic so that physics does not move it
// while it is carried.
void Unit::fn_Stack_Plus(Stack* _Stack) {
  if (!_Stack) return;
  if (PROTO* hub = PROTO::_.get()) {
    hub->fn_Vibro(0, this);
    hub->fn_Sound(5, this);
  }
  if (_Stack->_Outline) _Stack->_Outline->erase = true;
  _Stack->fn_On_Collider_S(false);
  if (eng::GameObject* c0 = _Stack->object().child(0)) c0->transform.set_local_position({0, 0, 0});
  if (_Stack->_Rig) _Stack->_Rig->set_kinematic(true);
  _Stack->object().set_parent(back_anchor(), true);
  fn_Sms_Bufer(stack_text());
  fn_Stack_Sort();
}

void Unit::fn_Stack_Sort() {
  eng::GameObject* a = nullptr;
  for (std::size_t i = 0; i < _stack_S.size();) {
    Stack* s = _stack_S[i].get();
    if (!s) {
      _stack_S.erase(_stack_S.begin() + static_cast<std::ptrdiff_t>(i));
      // The next item has slid into index i, so i must not advance.
      continue;
    }
    // Looked up only when a live item turns up, so sorting an empty stack cannot set off
    // back_anchor's complaint.
    if (!a) a = back_anchor();
    s->object().transform.set_position_and_rotation(fn_Stack_Pos(static_cast<int>(i)), a->transform.rotation());
    ++i;
  }
}

// Works from the top down and reverses what fn_Stack_Plus set: outline, colliders, kinematic body
// and parent. Each item leaves the list before it is touched, and dead references are skipped.
void Unit::fn_Stack_Droop() {
  while (!_stack_S.empty()) {
    Stack* s = _stack_S.back().get();
    _stack_S.pop_back();
    if (!s) continue;
    if (s->_Outline) s->_Outline->erase = false;
    s->fn_On_Collider_S(true);
    if (s->_Rig) s->_Rig->set_kinematic(false);
    s->object().set_parent(nullptr, true);
    s->start_routine(s->ie_Droop());
  }
  fn_Sms_Bufer(stack_text());
}

// An empty stack also goes to fn_Stack_Droop, which then only refreshes the bubble.
void Unit::fn_Stack_Go() {
  // A jewel at the bottom keeps the whole stack on the back.
  if (_stack_S.empty() || !_stack_S.front() || !has_kind(_stack_S.front()->object(), "Stack_Jewl")) fn_Stack_Droop();
}

void Unit::fn_Sms_Bufer(std::string) {
  std::string text;
  // With _stack_max 5, FULL appears from the fifth item on.
  if (static_cast<int>(_stack_S.size()) >= _stack_max) {
    fn_Stack_Sort();
    text = "FULL";
  }
  if (_Sms) _Sms->fn_(text);
}

// Does not remove the character itself. The dropped copies go under GAME's object rather than the
// character, so removing the character does not take them with it.
void Unit::fn_Destroy() {
  if (_Ataka) _Ataka->stop_all_routines();
  eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
  eng::Transform& t = object().transform;
  for (auto& p : _pref_Item_S)
    if (p) world().clone(*p, t.position() + glm::vec3(0, 2, 0), t.rotation(), parent);
}

eng::Routine Unit::ie_Color() {
  // One flash at a time: a second one would save the red materials as the originals and put those
  // back.
  if (_corr_Color > 0) co_return;
  _corr_Color = 1;
  struct Saved {
    eng::Ref<eng::MeshRenderer> r;
    std::vector<eng::MaterialPtr> mats;
  };
  std::vector<Saved> saved;
  if (_Animat) {
    std::vector<eng::MeshRenderer*> found;
    _Animat->object().find_all_in_children(found, true);
    for (eng::MeshRenderer* r : found) {
      saved.push_back({r, r->materials});
      // The flash shows each surface in a red tint of its own colour.
      for (auto& m : r->materials) {
        if (!m) continue;
        // Materials are held by shared pointers, so tinting without a copy would also colour
        // whatever else uses the same one, including the saved originals.
        m = m->copy();
        m->color = glm::vec4(1, 0.25f, 0.25f, 1) * m->color;
      }
    }
  }
  for (float t = 0; t < 1;) {
    // Growing by 10 a second up to 1, t makes the flash last about a tenth of a second.
    t += 10 * world().time.dt;
    co_await eng::next_frame();
  }
  for (auto& s : saved)
    if (s.r) s.r->materials = s.mats;
  _corr_Color = 0;
}

}  // namespace game
