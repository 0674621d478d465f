/*
 * Runs a last-in, first-out store between two routines that share _trn_S. ie_In flies an item to
 * the next free cell and appends it on landing; ie_Out, launched in awake(), pops the last one,
 * carries it through the factory and pays with queue_to_work. Both can run at once, since an item
 * is in the list only while it lies on the store.
 */
#include "production/Pallet.h"

#include <algorithm>

#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "production/Fact.h"
#include "production/Stack.h"
#include "production/User.h"

namespace game {

namespace {

float para(float t) { return PROTO::shape(&PROTO::_cur_Para, t); }

}  // namespace

void Pallet::awake() {
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(2.5f);
  _Col = sphere;
  _Fact = object().find_in_parents<Fact>();
  if (!_Fact) complain(*this, "Pallet", "has no Fact on itself or a parent: it stores trash and feeds nothing");
  if (_xx <= 0 || _zz <= 0)
    complain(*this, "Pallet",
             "store grid _xx " + std::to_string(_xx) + " by _zz " + std::to_string(_zz) +
                 " has no cells; items stack in one column");
  start_routine(ie_Out());
}

// Cells are 1 apart and centred on the origin, layers 0.5 apart. In a 3 by 2 grid, _count 4 gives
// x = -1 + 1 = 0, layer 0 and z = -0.5 + 1 = 0.5. ie_In halves the result, so that item lies at z
// 0.25.
glm::vec3 Pallet::fn_Position(int _count) const {
  int xx = std::max(_xx, 1), zz = std::max(_zz, 1);
  return {-static_cast<float>(xx) * 0.5f + 0.5f + static_cast<float>(_count % xx),
          0.5f * static_cast<float>(_count / (xx * zz)),
          -static_cast<float>(zz) * 0.5f + 0.5f + static_cast<float>((_count / xx) % zz)};
}

eng::Routine Pallet::ie_In(eng::Ref<Unit> _Unit, eng::Ref<Stack> _stack_Unit) {
  if (_corr_Trash_In > 0 || !_stack_Unit) co_return;
  Corr_Guard<Pallet> guard(this, &Pallet::_corr_Trash_In);

  Stack& item = *_stack_Unit;
  take_off_character(_Unit.get(), item);

  glm::vec3 p0 = item.object().transform.position();
  for (float t = 0; t < 1;) {
    t += 5 * world().time.dt;
    Stack* s = _stack_Unit.get();
    if (!s) co_return;
    const eng::Transform& me = object().transform;
    // The target cell is worked out every frame, because ie_Out may shorten the list during the
    // 0.2 s flight.
    int n = static_cast<int>(_trn_S.size());
    glm::vec3 target = me.position() + 0.5f * (me.rotation() * fn_Position(n)) + glm::vec3(0, 0.125f, 0) +
                       glm::vec3(0, 2 * para(t), 0);
    s->object().transform.set_position(p0 + (target - p0) * glm::clamp(t, 0.0f, 1.0f));
    co_await eng::next_frame();
  }
  // Joins the list only now, so ie_Out cannot grab an item still in the air.
  if (_stack_Unit) _trn_S.emplace_back(&_stack_Unit->object());
}

eng::Routine Pallet::ie_Out() {
  for (;;) {
    while (!_trn_S.empty() && !_trn_S.back()) _trn_S.pop_back();
    if (_trn_S.empty() || !_Fact) {
      co_await eng::next_frame();
      continue;
    }
    eng::Ref<eng::GameObject> e = _trn_S.back();
    // Popped before the trip, which frees the cell for the next arrival.
    _trn_S.pop_back();
    e->set_parent(&_Fact->object(), true);

    glm::vec3 p0 = e->transform.position();
    // A hop of 0.5 s in world space. If the item vanishes, the timer still runs out.
    for (float t = 0; t < 1;) {
      t += 2 * world().time.dt;
      Fact* f = _Fact.get();
      if (e && f) {
        const eng::Transform& ft = f->object().transform;
        glm::vec3 target = ft.position() + ft.rotation() * glm::vec3(-0.15f, 0.66f, 0) + glm::vec3(0, 2 * para(t), 0);
        e->transform.set_position(p0 + (target - p0) * glm::clamp(t, 0.0f, 1.0f));
      }
      co_await eng::next_frame();
    }

    // From here the ride is in the factory's local space, so the start point is read again in
    // those terms.
    p0 = e ? e->transform.local_position() : glm::vec3(0);
    for (float t = 0; t < 1;) {
      t += world().time.dt;
      Fact* f = _Fact.get();
      eng::GameObject* b = f ? f->object().find_path("#0/#0/#9") : nullptr;
      if (eng::MeshRenderer* r = b ? b->find<eng::MeshRenderer>() : nullptr)
        r->material()->texture_offset.y -= 2 * world().time.dt;
      else if (f && !belt_told_) {
        belt_told_ = true;
        complain(*this, "Pallet", "its factory has no pallet belt renderer at child path 0/0/9; the belt stands still");
      }
      if (e) e->transform.set_local_position(p0 + (glm::vec3(-0.12f, 0.66f, 1) - p0) * glm::clamp(t, 0.0f, 1.0f));
      co_await eng::next_frame();
    }

    if (e) world().destroy(e.get());
    // Paid at the belt end whether or not the item survived the trip, provided the factory still
    // exists.
    if (Fact* f = _Fact.get()) f->queue_to_work();
  }
}

}  // namespace game
