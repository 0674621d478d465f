// Trigger and collision calls: the touching pairs after a step, compared with the step before.
#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/Entry.h"

namespace eng {

namespace {

bool before(const Collider* a0, const Collider* b0, const Collider* a1, const Collider* b1) {
  return a0 != a1 ? std::less<const Collider*>()(a0, a1) : std::less<const Collider*>()(b0, b1);
}

enum class Phase { Enter, Stay, Exit };

struct Event {
  Phase phase;
  bool trigger;
  Ref<Collider> a, b;
  glm::vec3 point, normal;
  float depth;
  glm::vec3 va{0.0f}, vb{0.0f};  // the bodies' velocities as the step began
};

std::uint8_t hook_of(const Event& ev) {
  if (ev.trigger)
    return ev.phase == Phase::Enter  ? hook::trigger_enter
           : ev.phase == Phase::Stay ? hook::trigger_stay
                                     : hook::trigger_exit;
  return ev.phase == Phase::Enter ? hook::collision_enter : hook::collision_stay;
}

// Only behaviours that have the call of their own hear it: most touches (a walker on the
// ground, every step) reach nobody, and are passed over without a look at the components.
template <class Fn>
void each_listener(Collider& self, std::uint8_t hook, Fn&& fn) {
  GameObject* targets[2] = {&self.object(), nullptr};
  if (Rigidbody* rb = self.attached_rigidbody(); rb && &rb->object() != &self.object()) targets[1] = &rb->object();
  for (GameObject* o : targets) {
    if (!o || !(o->hooks() & hook)) continue;
    // Components may come and go during a call: walk by index and look again each time.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      if (!o->active_in_hierarchy() || !self.simulated()) return;
      Behaviour* b = o->components()[i]->as_behaviour();
      if (b && !b->destroyed() && (b->hooks() & hook)) fn(*b);
    }
  }
}

// The common engines call these hooks on disabled behaviours too; only inactive objects miss them.
void send(const Event& ev, Collider& self, Collider& other, bool self_is_a) {
  const std::uint8_t hook = hook_of(ev);
  if (ev.trigger) {
    each_listener(self, hook, [&](Behaviour& b) {
      if (!other.simulated()) return;
      switch (ev.phase) {
        case Phase::Enter:
          b.on_trigger_enter(other);
          break;
        case Phase::Stay:
          b.on_trigger_stay(other);
          break;
        case Phase::Exit:
          b.on_trigger_exit(other);
          break;
      }
    });
    return;
  }
  if (ev.phase == Phase::Exit) return;
  Collision col;
  col.collider = &other;
  col.body = other.attached_rigidbody();
  col.point = ev.point;
  col.normal = self_is_a ? ev.normal : -ev.normal;
  col.depth = ev.depth;
  col.relative_velocity = self_is_a ? ev.vb - ev.va : ev.va - ev.vb;
  each_listener(self, hook, [&](Behaviour& b) {
    if (!other.simulated()) return;
    if (ev.phase == Phase::Enter)
      b.on_collision_enter(col);
    else
      b.on_collision_stay(col);
  });
}

}  // namespace

void Physics::gather(std::vector<Touch>& out) {
  auto& d = lib_->dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    int best = 0;
    for (int k = 1; k < count; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
    const btManifoldPoint& p = m->getContactPoint(best);
    if (p.getDistance() > kTouchDistance) continue;
    const Entry* e0 = entry_of(m->getBody0());
    const Entry* e1 = entry_of(m->getBody1());
    Collider* c0 = collider_of(e0, p.m_index0);
    Collider* c1 = collider_of(e1, p.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    // The pair filter saw the bodies' layers; the parts of a body may sit on layers of their own.
    if (!layers_collide(c0->object().layer(), c1->object().layer())) continue;
    Touch t{c0,
            c1,
            e0->trigger || e1->trigger,
            gl(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f,
            gl(p.m_normalWorldOnB),
            -p.getDistance()};
    if (std::less<Collider*>()(c1, c0)) {
      std::swap(t.a, t.b);
      t.normal = -t.normal;
    }
    out.push_back(t);
  }
  std::sort(out.begin(), out.end(), [](const Touch& x, const Touch& y) {
    if (x.a != y.a || x.b != y.b) return before(x.a, x.b, y.a, y.b);
    return x.depth > y.depth;
  });
  out.erase(
      std::unique(out.begin(), out.end(), [](const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b; }),
      out.end());
}

void Physics::report(std::vector<Touch>& now) {
  drop_gone_pairs();
  std::vector<Event> events;
  events.reserve(pairs_.size() + now.size());
  std::vector<Pair>& next = next_;
  next.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < now.size()) {
    bool old_first = j == now.size() || (i < pairs_.size() && before(pairs_[i].a, pairs_[i].b, now[j].a, now[j].b));
    bool new_first = i == pairs_.size() || (j < now.size() && before(now[j].a, now[j].b, pairs_[i].a, pairs_[i].b));
    if (old_first) {
      const Pair& p = pairs_[i++];
      events.push_back({Phase::Exit, p.trigger, p.a, p.b, glm::vec3(0), glm::vec3(0), 0});
    } else {
      const Touch& t = now[j++];
      Phase phase = new_first ? Phase::Enter : Phase::Stay;
      if (!new_first) {
        const Pair& p = pairs_[i++];
        // A collider that turned into a trigger (or back) leaves one kind of pair and enters the other.
        if (p.trigger != t.trigger) {
          events.push_back({Phase::Exit, p.trigger, p.a, p.b, glm::vec3(0), glm::vec3(0), 0});
          phase = Phase::Enter;
        }
      }
      Event ev{phase, t.trigger, t.a, t.b, t.point, t.normal, t.depth};
      if (Rigidbody* rb = t.a->attached_rigidbody()) ev.va = rb->step_velocity_;
      if (Rigidbody* rb = t.b->attached_rigidbody()) ev.vb = rb->step_velocity_;
      events.push_back(ev);
      next.push_back({t.a, t.b, t.trigger});
    }
  }
  pairs_.swap(next);
  // All enters, then all stays, then all exits, each in pair order.
  for (Phase phase : {Phase::Enter, Phase::Stay, Phase::Exit})
    for (const Event& ev : events) {
      if (ev.phase != phase) continue;
      Collider* a = ev.a.get();
      Collider* b = ev.b.get();
      if (!a || !b || !a->simulated() || !b->simulated()) continue;
      send(ev, *a, *b, true);
      if (a->simulated() && b->simulated()) send(ev, *b, *a, false);
    }
}

// A removed collider's pairs go before the next comparison, all at once: its memory may come
// back as a new collider, which must enter rather than stay.
void Physics::purge_pairs(const Collider& c) { gone_.push_back(&c); }

void Physics::drop_gone_pairs() {
  if (gone_.empty()) return;
  std::sort(gone_.begin(), gone_.end(), std::less<const Collider*>());
  auto gone = [this](const Collider* c) {
    return std::binary_search(gone_.begin(), gone_.end(), c, std::less<const Collider*>());
  };
  std::erase_if(pairs_, [&](const Pair& p) { return gone(p.a) || gone(p.b); });
  gone_.clear();
}

}  // namespace eng
