/*
 * Keeps the scene's colliders, bodies and joints registered and matched by objects in the Bullet
 * world, and drives each fixed step. Adding or changing a component mostly just marks it;
 * refresh() later turns the marks into library objects, colliders first, then bodies, then joints.
 * Removal acts at once, because queued pointers and library objects must not outlast their
 * component. Library objects live in entries owned by one array, while components hold plain
 * pointers to them.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Slots.h"
#include "platform/core/World.h"
#include "platform/physics/Entry.h"

namespace eng {

// Decides whether two overlapping boxes become a pair at all. A collider standing on its own but
// riding on a body carries that body too, so it never pairs with its own body. Solid pairs need a
// dynamic side, while a trigger passes with a kinematic body against a static collider.
bool Physics::Lib::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Entry* a = entry_of(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Entry* b = entry_of(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  if (!a->body && !b->body) return false;  // two static colliders never report
  if (a->body == b->body) return false;    // parts of one body
  // A pair with a body of no parts would only carry an empty contact each step.
  if (a->empty || b->empty) return false;
  if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
  return physics->layers_collide(a->layer, b->layer);
}

Physics::Physics(World& world) : world_(world), lib_(std::make_unique<Lib>()) {
  // The matrix has no initial value of its own, so it is filled before the filter can be asked.
  std::fill(std::begin(collide_), std::end(collide_), kAllLayers);
  lib_->filter.physics = this;
  lib_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&lib_->filter);
  lib_->world.setGravity(bt(gravity_));
  // The library scales how far a contact may open before it breaks by the shape's size, which
  // lets tiny shapes (radius 0 raised to kMinExtent) lose their footing; one fixed threshold
  // keeps them standing.
  lib_->dispatcher.setDispatcherFlags(lib_->dispatcher.getDispatcherFlags() &
                                      ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
  // Static colliders only change when moved, and then their boxes are updated one by one.
  lib_->world.setForceUpdateAllAabbs(false);
}

Physics::~Physics() {
  // Anything still registered means the World outlives this service: cut the links both ways.
  bool linked = !bodies_.empty() || !colliders_.empty() || !joints_.empty();
  // Constraints go first, while the bodies they refer to still exist.
  for (auto& [joint, hinge] : lib_->hinges) lib_->world.removeConstraint(hinge.get());
  for (HingeJoint* j : joints_) j->hinge_ = nullptr, j->registered_ = false;
  for (Collider* c : colliders_)
    c->registered_ = false, c->entry_ = nullptr, c->owner_ = nullptr, c->attached_ = nullptr,
    c->alone_index_ = SIZE_MAX;
  for (Rigidbody* b : bodies_)
    b->entry_ = nullptr, b->stepping_index_ = SIZE_MAX, b->parts_.clear(), b->riders_.clear();
  // Members are destroyed in reverse order, entries_ before lib_, so the objects must leave the
  // world here or its destructor would reach freed ones.
  for (auto& e : entries_)
    if (e->object && e->object->getBroadphaseHandle()) lib_->world.removeCollisionObject(e->object.get());
  if (linked && world_.physics == this) world_.physics = nullptr;
}

btDiscreteDynamicsWorld& Physics::bullet() { return lib_->world; }

void Physics::set_gravity(glm::vec3 g) {
  gravity_ = g;
  lib_->world.setGravity(bt(g));
  // Bullet keeps a gravity on each body as well as on the world, so the bodies' settings are
  // applied again.
  for (Rigidbody* b : bodies_) b->apply_settings();
}

void Physics::ignore_layers(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    world_.log.line("physics: ignore_layers: layers are 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  // Both halves of the matrix change together to keep it symmetric: ignoring 3 and 5 clears bit 5
  // of row 3 and bit 3 of row 5, so the order of arguments never matters.
  if (ignore) {
    collide_[a] &= ~(1u << b);
    collide_[b] &= ~(1u << a);
  } else {
    collide_[a] |= 1u << b;
    collide_[b] |= 1u << a;
  }
  clean_all_pairs();
}

bool Physics::layers_collide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (collide_[a] >> b) & 1u;
}

void Physics::clean_all_pairs() {
  // Pairs are only filtered when they form; drop them all so the matrix takes effect at once.
  auto* cache = lib_->broadphase.getOverlappingPairCache();
  for (auto& e : entries_)
    if (auto* proxy = e->object ? e->object->getBroadphaseHandle() : nullptr)
      cache->cleanProxyFromPairs(proxy, &lib_->dispatcher);
}

void Physics::complain(const Component& c, const std::string& what) {
  world_.log.line("physics: " + c.type_name() + " on " + c.object().path() + ": " + what);
}

Entry* Physics::new_entry() {
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->slot = entries_.size() - 1;
  return entries_.back().get();
}

// Frees an entry in constant time by moving the last one into its slot: with four entries,
// dropping slot 1 puts the entry of slot 3 there and renumbers it 1. Entry addresses stay valid,
// as only the owning pointers move. The caller's pointer is nulled through the reference.
void Physics::drop_entry(Entry*& e) {
  if (!e) return;
  if (e->object && e->object->getBroadphaseHandle()) lib_->world.removeCollisionObject(e->object.get());
  std::size_t slot = e->slot;
  if (slot + 1 != entries_.size()) {
    std::swap(entries_[slot], entries_.back());
    entries_[slot]->slot = slot;
  }
  entries_.pop_back();
  e = nullptr;
}

void Physics::drop_alone(Collider& c) {
  if (!c.entry_) return;
  unlist(alone_, c, &Collider::alone_index_);
  drop_entry(c.entry_);
}

void Physics::attach(Collider& c, Rigidbody* body) {
  if (c.attached_ == body) return;
  if (c.attached_) std::erase(c.attached_->riders_, &c);
  c.attached_ = body;
  if (body) body->riders_.push_back(&c);
}

// The flag keeps a collider in the queue at most once, and an unregistered one out of it.
void Physics::mark(Collider& c) {
  if (c.dirty_ || !c.registered_) return;
  c.dirty_ = true;
  dirty_colliders_.push_back(&c);
}

void Physics::mark(Rigidbody& b) {
  if (b.dirty_ || !b.entry_) return;
  b.dirty_ = true;
  dirty_bodies_.push_back(&b);
}

void Physics::add(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  enlist(colliders_, c, &Collider::index_);
  mark(c);
}

void Physics::remove(Collider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  unlist(colliders_, c, &Collider::index_);
  // A pointer left in the queue would be followed by the next refresh() after the collider is
  // gone.
  if (c.dirty_) std::erase(dirty_colliders_, &c);
  c.dirty_ = false;
  if (c.owner_) {
    std::erase(c.owner_->parts_, &c);
    // The body's shape still counts this part, so it has to be rebuilt without it.
    mark(*c.owner_);
    c.owner_ = nullptr;
  }
  attach(c, nullptr);
  drop_alone(c);
  purge_pairs(c);
}

void Physics::changed(Collider& c) { mark(c); }

void Physics::add(Rigidbody& b) {
  if (b.entry_) return;
  // The entry comes before mark(), which passes over bodies without one.
  b.entry_ = new_entry();
  b.entry_->body = &b;
  enlist(bodies_, b, &Rigidbody::index_);
  mark(b);
  // This body may now be the nearest one above these colliders, so each is classified again.
  std::vector<Collider*> under;
  b.object().find_all_in_children(under);
  for (Collider* c : under) mark(*c);
  joints_dirty_ = true;
}

void Physics::remove(Rigidbody& b) {
  if (!b.entry_) return;
  // Hinges hold references to the library body, so they go before its entry is dropped.
  drop_joints_of(b);
  if (btRigidBody* rb = b.rb(); rb && rb->getBroadphaseHandle()) {
    // The component takes over the simulated velocities, turning in degrees, before the library
    // body is freed.
    b.velocity_ = gl(rb->getLinearVelocity());
    b.angular_velocity_ = glm::degrees(gl(rb->getAngularVelocity()));
  }
  leave(b);
  for (Collider* c : b.parts_) c->owner_ = nullptr;
  b.parts_.clear();
  drop_entry(b.entry_);
  unlist(bodies_, b, &Rigidbody::index_);
  if (b.dirty_) std::erase(dirty_bodies_, &b);
  b.dirty_ = false;
  // Its colliders fall to a body further up or become static.
  for (Collider* c : b.riders_) {
    // Set directly rather than through attach(), which would erase from the list being walked.
    c->attached_ = nullptr;
    mark(*c);
  }
  b.riders_.clear();
  joints_dirty_ = true;
}

void Physics::changed(Rigidbody& b) { mark(b); }

void Physics::add(HingeJoint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  joints_.push_back(&j);
  joints_dirty_ = true;
}

void Physics::remove(HingeJoint& j) {
  if (!j.registered_) return;
  j.registered_ = false;
  std::erase(joints_, &j);
  auto& h = lib_->hinges;
  for (auto it = h.begin(); it != h.end(); ++it)
    if (it->first == &j) {
      lib_->world.removeConstraint(it->second.get());
      h.erase(it);
      break;
    }
  j.hinge_ = nullptr;
}

void Physics::drop_joints_of(Rigidbody& b) {
  btRigidBody* rb = b.rb();
  auto& h = lib_->hinges;
  for (auto it = h.begin(); it != h.end();) {
    if (&it->second->getRigidBodyA() == rb || &it->second->getRigidBodyB() == rb) {
      lib_->world.removeConstraint(it->second.get());
      // A null hinge_ is what lets refresh() build the joint again once joints_dirty_ is set.
      it->first->hinge_ = nullptr;
      it = h.erase(it);
    } else {
      ++it;
    }
  }
}

void Physics::refresh() {
  // Classifying or building may mark more, so this runs until both queues are empty. All collider
  // flags are cleared before the first classify(), so that one marked again on the way is queued
  // for another round.
  while (!dirty_colliders_.empty() || !dirty_bodies_.empty()) {
    auto colliders = std::move(dirty_colliders_);
    dirty_colliders_.clear();
    for (Collider* c : colliders) c->dirty_ = false;
    for (Collider* c : colliders)
      if (c->registered_) classify(*c);
    auto bodies = std::move(dirty_bodies_);
    dirty_bodies_.clear();
    for (Rigidbody* b : bodies) {
      b->dirty_ = false;
      if (b->entry_) build_body(*b);
    }
  }
  if (joints_dirty_) {
    joints_dirty_ = false;
    for (HingeJoint* j : joints_)
      if (!j->hinge_) build_joint(*j);
  }
}

void Physics::fixed_step(float dt) {
  refresh();
  sync_in();
  // Takes in anything sync_in() has marked, so the step runs on current shapes.
  refresh();
  // Zero substeps makes Bullet advance once by exactly dt, without its own clock or interpolation.
  lib_->world.stepSimulation(dt, 0);
  // Transforms are written back before report(), so the hooks see the poses of this step.
  sync_out();
  now_.clear();
  gather(now_);
  report(now_);
}

}  // namespace eng
