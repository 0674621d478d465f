// Trigger and collision calls: the touching pairs after a step, compared with the step before.
#include <algorithm>

#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/physics/Entry.h"

namespace eng {

namespace {

bool before(const Collider* a0, const Collider* b0, const Collider* a1, const Collider* b1) {
  return a0 != a1 ? std::less<const Collider*>()(a0, a1) : std::less<const Collider*>()(b0, b1);
}

std::uint8_t hook_of(const ContactEvent& ev) {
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
void send(const ContactEvent& ev, Collider& self, Collider& other, bool self_is_a) {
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

int layer_of(const Entry& e, const Collider& c) { return e.compound ? c.object().layer() : e.layer; }

}  // namespace

// The velocity, as the step began, of the body a contact on `e` moves with: its own entry's for
// a body, the body's for a collider riding on one, none for a static collider.
glm::vec3 Physics::step_velocity(const Entry& e) {
  if (!e.body) return glm::vec3(0);
  if (!e.collider) return e.step_velocity;
  return e.body->entry_ ? e.body->entry_->step_velocity : glm::vec3(0);
}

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
    // The pair filter saw the entries' layers (kept up to date before the step); the parts of a
    // compound may sit on layers of their own.
    if (!layers_collide(layer_of(*e0, *c0), layer_of(*e1, *c1))) continue;
    bool trigger = e0->trigger || e1->trigger;
    Touch t{c0,
            c1,
            trigger,
            gl(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f,
            gl(p.m_normalWorldOnB),
            -p.getDistance(),
            trigger ? glm::vec3(0) : step_velocity(*e0),
            trigger ? glm::vec3(0) : step_velocity(*e1)};
    if (std::less<Collider*>()(c1, c0)) {
      std::swap(t.a, t.b);
      std::swap(t.va, t.vb);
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
  std::vector<ContactEvent>& events = events_;
  events.clear();
  std::vector<Pair>& next = next_;
  next.clear();
  auto exit = [&](const Pair& p) {
    events.push_back({Phase::Exit, p.trigger, Held(p.a), Held(p.b), glm::vec3(0), glm::vec3(0), 0});
  };
  // The touches and the calls are in pair order, not in memory order: ask for the colliders,
  // and then their objects, a few touches ahead (see Prefetch.h).
  constexpr std::size_t kAhead = 8;
  std::size_t i = 0, j = 0, asked = 0;
  while (i < pairs_.size() || j < now.size()) {
    for (; asked < std::min(now.size(), j + kAhead); ++asked) {
      prefetch(now[asked].a, 2 * 64);
      prefetch(now[asked].b, 2 * 64);
    }
    bool old_first = j == now.size() || (i < pairs_.size() && before(pairs_[i].a, pairs_[i].b, now[j].a, now[j].b));
    bool new_first = i == pairs_.size() || (j < now.size() && before(now[j].a, now[j].b, pairs_[i].a, pairs_[i].b));
    if (old_first) {
      exit(pairs_[i++]);
    } else {
      const Touch& t = now[j++];
      Phase phase = new_first ? Phase::Enter : Phase::Stay;
      if (!new_first) {
        const Pair& p = pairs_[i++];
        // A collider that turned into a trigger (or back) leaves one kind of pair and enters the other.
        if (p.trigger != t.trigger) {
          exit(p);
          phase = Phase::Enter;
        }
      }
      events.push_back({phase, t.trigger, Held(t.a), Held(t.b), t.point, t.normal, t.depth, t.va, t.vb});
      next.push_back({t.a, t.b, t.trigger});
    }
  }
  pairs_.swap(next);
  // All enters, then all stays, then all exits, each in pair order.
  for (Phase phase : {Phase::Enter, Phase::Stay, Phase::Exit})
    for (std::size_t k = 0; k < events.size(); ++k) {
      if (k + kAhead < events.size() && events[k + kAhead].phase == phase)
        for (const Held* h : {&events[k + kAhead].a, &events[k + kAhead].b})
          if (Collider* c = h->get()) prefetch(&c->object());
      const ContactEvent& ev = events[k];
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
