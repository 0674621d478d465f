/*
 * Moves details through three lists: _stack_Detail_S (queued), _stack_Work_S (paid for) and
 * _pallet_S (finished). An intake pays by moving the front of the first list to the end of the
 * second. The endless work routine, launched in start(), takes the second list from its front,
 * animates one detail at a time and appends it to the third. Intake and work share nothing but the
 * work list, so payments can pile up there while a detail is still on the belt. The lists hold
 * references that can go empty, so every step that follows a frame wait checks them again.
 */
#include "production/Fact.h"

#include <algorithm>

#include "characters/Support.h"
#include "characters/Unit.h"
#include "characters/Use.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "production/Stack.h"
#include "production/User.h"
#include "stations/Model.h"

namespace game {

namespace {

void switch_all(std::vector<eng::Ref<eng::Animator>>& list, bool on) {
  for (auto& a : list)
    if (a) a->set_enabled(on);
}

glm::vec3 random_spin(eng::Random& rnd) {
  glm::vec3 s;
  for (int i = 0; i < 3; ++i) s[i] = 7.0f * static_cast<float>(rnd.range(-100, 100));
  return s;
}

}  // namespace

void Fact::awake() {
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(1.8f);
  _Col = sphere;
}

void Fact::start() {
  // Only reports the problem. fn_Position raises each size to at least 1, so a bad grid never
  // divides by zero.
  if (_xx <= 0 || _zz <= 0)
    complain(*this, "Fact",
             "output grid _xx " + std::to_string(_xx) + " by _zz " + std::to_string(_zz) +
                 " has no cells; details pile up in one column");
  PROTO* hub = PROTO::_.get();
  if (!hub || !hub->_pref_Use) {
    complain(*this, "Fact", "no PROTO._pref_Use to clone: the factory shows no ring");
  } else {
    eng::Transform& t = object().transform;
    eng::GameObject* ring =
        world().clone(*hub->_pref_Use, t.position() + t.rotation() * glm::vec3(0, 2.5f, 1.8f), t.rotation(), &object());
    if (Use* use = ring->find<Use>()) {
      _Use = use->fn_(8);
      ring->set_active(false);
    } else {
      complain(*this, "Fact", "PROTO._pref_Use has no Use: the factory shows no ring");
    }
  }
  start_routine(ie_Text());
  start_routine(ie_Fact_Work());
}

// Fills a row along x, then the rows along z, then starts a new layer in y, with cells 0.5 apart.
// With the 3 by 2 grid, _count 7 gives x 7 % 3 = 1, layer 7 / 6 = 1 and row (7 / 3) % 2 = 0, so
// {0.5, 0.5, 0}.
glm::vec3 Fact::fn_Position(int _count) const {
  int xx = std::max(_xx, 1), zz = std::max(_zz, 1);
  return {0.5f * static_cast<float>(_count % xx), 0.5f * static_cast<float>(_count / (xx * zz)),
          0.5f * static_cast<float>((_count / xx) % zz)};
}

// Destroyed details are pruned at the front only; a gap further back goes once it reaches the
// front.
bool Fact::queue_to_work() {
  while (!_stack_Detail_S.empty() && !_stack_Detail_S.front()) _stack_Detail_S.erase(_stack_Detail_S.begin());
  if (_stack_Detail_S.empty()) return false;
  _stack_Work_S.push_back(_stack_Detail_S.front());
  _stack_Detail_S.erase(_stack_Detail_S.begin());
  return true;
}

eng::Routine Fact::ie_Trash_In(eng::Ref<Unit> _Unit, eng::Ref<Stack> _stack_Unit) {
  if (!_stack_Unit) co_return;
  if (_corr_Trash_In > 0) {
    // A carrier keeps a refused item on his back, but a drone's drop has no owner left, so it is
    // destroyed here.
    if (!_Unit) world().destroy(&_stack_Unit->object());
    co_return;
  }
  Corr_Guard<Fact> guard(this, &Fact::_corr_Trash_In);

  // This plain reference is good only until the first frame wait; after that the item may be gone,
  // so the loop asks _stack_Unit again.
  Stack& item = *_stack_Unit;
  take_off_character(_Unit.get(), item);

  // Payment happens at the start of the flight, so losing the item on the way does not cancel it.
  // With nothing queued the item is still consumed.
  queue_to_work();

  glm::vec3 spin = random_spin(world().random);
  glm::vec3 p0 = item.object().transform.position();
  eng::Ref<eng::GameObject> body = object().child(0);
  for (float t = 0; t < 1;) {
    // Five units per second make the flight last 0.2 s. The last step can carry t past 1, hence
    // the clamp on the position below.
    t += 5 * world().time.dt;
    if (body) body->transform.set_local_scale({1, 1 + 0.2f * _cor_Trash_In.evaluate(t), 1});
    Stack* s = _stack_Unit.get();
    if (!s) break;
    eng::Transform& it = s->object().transform;
    glm::vec3 target = object().transform.position() + glm::vec3(0, 1.5f + 2 * PROTO::shape(&PROTO::_cur_Para, t), 0);
    it.set_position(p0 + (target - p0) * glm::clamp(t, 0.0f, 1.0f));
    it.rotate(spin * world().time.dt);
    co_await eng::next_frame();
  }
  if (_stack_Unit) world().destroy(&_stack_Unit->object());
}

// Looks the path up on each call and may return null, which the caller must accept. belt_told_
// limits the complaint to one, since the work routine calls this every frame.
eng::MeshRenderer* Fact::belt() {
  eng::GameObject* o = object().find_path(belt_path_);
  eng::MeshRenderer* r = o ? o->find<eng::MeshRenderer>() : nullptr;
  if (!r && !belt_told_) {
    belt_told_ = true;
    complain(*this, "Fact",
             std::string("no conveyor belt renderer at child path ") + belt_path_ + "; the belt stands still");
  }
  return r;
}

eng::Routine Fact::ie_Fact_Work() {
  std::vector<eng::Ref<eng::Animator>> animators;
  if (eng::GameObject* body = object().child(0)) {
    // The raw pointers are copied into references because the routine lives across frames and an
    // animator may be destroyed meanwhile.
    std::vector<eng::Animator*> found;
    body->find_all_in_children(found);
    for (eng::Animator* a : found) animators.emplace_back(a);
  } else {
    complain(*this, "Fact", "has no child 0 (its body): no animators run and no intake bounce shows");
  }
  switch_all(animators, false);

  for (;;) {
    while (!_stack_Work_S.empty() && !_stack_Work_S.front()) _stack_Work_S.erase(_stack_Work_S.begin());
    if (_stack_Work_S.empty()) {
      // Without this wait an empty work list would spin the endless loop inside a single frame.
      co_await eng::next_frame();
      continue;
    }
    // The detail stays at the front of the work list until its ride is over. Other code may only
    // append meanwhile, because the erase further down removes whatever is first.
    eng::Ref<Stack> d = _stack_Work_S.front();
    d->object().set_active(true);
    if (d->_Rig) d->_Rig->set_kinematic(true);
    d->object().transform.set_local_rotation(glm::quat(1, 0, 0, 0));
    d->object().transform.set_local_scale(glm::vec3(0.5f));

    if (_pref_Detail_Ava) {
      // The old children are hidden before the clone is attached; the other way round the new look
      // would be hidden too.
      for (eng::GameObject* c : d->object().children()) c->set_active(false);
      const eng::Transform& src = _pref_Detail_Ava->transform;
      eng::GameObject* look = world().clone(*_pref_Detail_Ava, src.position(), src.rotation(), &d->object());
      look->transform.set_local_position({0, 0, 0});
      look->transform.set_local_rotation(glm::quat(1, 0, 0, 0));
      look->transform.set_local_scale(glm::vec3(1));
      look->set_sibling_index(0);
    }

    switch_all(animators, true);
    // Testing d in the condition ends the ride as soon as the detail is destroyed, before the body
    // touches it again.
    for (float t = 0; t < 1 && d;) {
      t += world().time.dt;
      if (eng::MeshRenderer* r = belt()) r->material()->texture_offset.y -= 2 * world().time.dt;
      if (_Use) _Use->fn_Vol(t, false);
      float k = glm::clamp(t, 0.0f, 1.0f);
      // Slides along the factory's z from 2 to 3.75 in one second; at t = 0.5 it is at 2.875.
      d->object().transform.set_local_position({-0.12f, 1, 2 + 1.75f * k});
      d->object().transform.set_local_scale(glm::vec3(0.5f * PROTO::shape(&PROTO::_cur_On, t)));
      co_await eng::next_frame();
    }
    switch_all(animators, false);

    if (d) {
      glm::vec3 p0 = d->object().transform.local_position();
      for (float t = 0; t < 1 && d;) {
        t += 2 * world().time.dt;
        // Read anew each frame, so the landing cell follows the pile if details are added or taken
        // during the flight.
        int n = static_cast<int>(_pallet_S.size());
        glm::vec3 target =
            fn_Position(n) + glm::vec3(-0.65f, 0.25f, 4.7f) + glm::vec3(0, PROTO::shape(&PROTO::_cur_Para, t), 0);
        d->object().transform.set_local_position(p0 + (target - p0) * glm::clamp(t, 0.0f, 1.0f));
        co_await eng::next_frame();
      }
    }
    if (!_stack_Work_S.empty()) _stack_Work_S.erase(_stack_Work_S.begin());
    if (d) {
      _pallet_S.emplace_back(&d->object());
      ++_kol_ready_box;
    } else if (_Use) {
      // A detail destroyed on the way counts for nothing; its ring must not stay up.
      _Use->fn_Vol(0, false);
    }
    co_await eng::next_frame();
  }
}

// Searches for the model under the factory's parent, so the two must share that room object. If
// the text or the model is missing, the routine ends and leaves any text blank.
eng::Routine Fact::ie_Text() {
  eng::Ref<eng::TextMesh> text = object().find_in_children<eng::TextMesh>();
  eng::GameObject* room = object().parent();
  eng::Ref<Model> model = room ? room->find_in_children<Model>() : nullptr;
  if (text) text->text.clear();
  if (!text || !model) co_return;
  co_await eng::next_frame();
  while (text && model) {
    text->text = std::to_string(_kol_ready_box) + "/" + std::to_string(model->_detail_count);
    co_await eng::next_frame();
  }
}

}  // namespace game
