// Transforms into the simulation before a step and bodies' poses back out after it.
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/physics/Entry.h"

namespace eng {

void Physics::sync_transforms() {
  refresh();
  sync_in();
  refresh();
}

void Physics::teleport(Rigidbody& b) {
  auto* rb = b.rb();
  if (!rb) return;
  const Transform& t = b.object().transform;
  // The world rotation is a walk up the parents: taken once for the pose and the interpolation.
  glm::vec3 pos = t.position();
  glm::quat rot = t.rotation();
  btTransform pose = body_frame(*b.entry_, btTransform(bt(rot), bt(pos)));
  rb->setWorldTransform(pose);
  // A kinematic body keeps its last pose as the interpolation start: the library derives the
  // velocity it pushes with from the move.
  if (!b.kinematic_) {
    rb->setInterpolationWorldTransform(pose);
    rb->activate(true);
  }
  if (rb->getBroadphaseHandle()) lib_->world.updateSingleAabb(rb);
  b.prev_pos_ = b.cur_pos_ = pos;
  b.prev_rot_ = b.cur_rot_ = rot;
  // Parts on the body's own object keep their offsets; those on children are checked in sync_in.
  unsigned version = t.version();
  b.entry_->version = version;
  if (b.parts_.empty()) return;
  glm::vec3 scale = t.lossy_scale();
  for (Collider* c : b.parts_)
    if (&c->object() == &b.object() && same_scale(c->scale_, scale)) c->version_ = version;
}

// Only a change of parent on the collider's way up can put it under another body (adding or
// removing a body marks its colliders itself), so the walk up is skipped while none happened.
bool Physics::body_changed(Collider& c, const Rigidbody* body) const {
  if (c.reparents_ == c.object().parents_stamp()) return false;
  c.reparents_ = c.object().parents_stamp();
  return body_above(c) != body;
}

void Physics::sync_in() {
  auto* cache = lib_->broadphase.getOverlappingPairCache();
  auto relayer = [&](Entry& e, int layer) {
    if (e.layer == layer) return;
    e.layer = layer;
    if (auto* proxy = e.object->getBroadphaseHandle()) cache->cleanProxyFromPairs(proxy, &lib_->dispatcher);
  };
  // A body kept out of the library world (kinematic, nothing to touch) has no part in the step;
  // it takes its pose from the transform when it joins again. A body that did not move and has
  // all its parts on its own object has nothing to check but its layer.
  const std::size_t n = stepping_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) ask_ahead(stepping_[i + kAhead]);
    const Stepping& s = stepping_[i];
    Entry& e = *s.entry;
    bool moved = s.transform->version() != e.version;
    if (moved) teleport(*s.body);
    relayer(e, s.object->layer());
    e.step_velocity = gl(s.rb->getLinearVelocity());
    if (moved || s.child_parts) sync_parts(*s.body);
  }
  for (Collider* c : alone_) {
    Entry& e = *c->entry_;
    const Transform& t = c->transform();
    if (t.version() != e.version) {
      e.version = c->version_ = t.version();
      if (body_changed(*c, c->attached_) || !same_scale(t.lossy_scale(), c->scale_)) {
        mark(*c);
        continue;
      }
      e.object->setWorldTransform(collider_pose(*c));
      lib_->world.updateSingleAabb(e.object.get());
    }
    relayer(e, c->object().layer());
  }
}

// The parts of a body that moved, or that sit on objects of their own: a changed scale or a new
// body above rebuilds, a part that moved on its own moves in the compound.
void Physics::sync_parts(Rigidbody& b) {
  Entry& e = *b.entry_;
  auto* rb = static_cast<btRigidBody*>(e.object.get());
  auto* compound = e.compound ? static_cast<btCompoundShape*>(e.shape.get()) : nullptr;
  bool moved = false;
  for (std::size_t i = 0; i < b.parts_.size(); ++i) {
    Collider& c = *b.parts_[i];
    const Transform& ct = c.transform();
    if (ct.version() == c.version_) continue;
    c.version_ = ct.version();
    if (!same_scale(ct.lossy_scale(), c.scale_) || (&c.object() != &b.object() && body_changed(c, &b))) {
      mark(c);
      mark(b);
      continue;
    }
    if (&c.object() == &b.object() || !compound) continue;
    compound->updateChildTransform(static_cast<int>(i), rb->getWorldTransform().inverse() * collider_pose(c), false);
    moved = true;
  }
  if (moved) compound->recalculateLocalAabb();
}

void Physics::sync_out() {
  const Time& time = world_.time;
  float alpha = std::clamp(static_cast<float>((time.time - time.fixed_time) / Time::kFixedStep), 0.0f, 1.0f);
  const std::size_t n = stepping_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && stepping_[i + kAhead].dynamic) ask_ahead(stepping_[i + kAhead]);
    const Stepping& s = stepping_[i];
    if (!s.dynamic) continue;
    Rigidbody* b = s.body;
    if (!s.rb->isActive() && !b->interpolate_) continue;
    Entry& e = *s.entry;
    btTransform p = object_frame(e, s.rb->getWorldTransform());
    glm::vec3 pos = gl(p.getOrigin());
    glm::quat rot = gl(p.getRotation());
    if (b->interpolate_) {
      b->prev_pos_ = b->cur_pos_;
      b->prev_rot_ = b->cur_rot_;
      b->cur_pos_ = pos;
      b->cur_rot_ = rot;
      pos = glm::mix(b->prev_pos_, pos, alpha);
      rot = glm::slerp(b->prev_rot_, rot, alpha);
    }
    Transform& t = b->object().transform;
    // At the top of the scene the local pose is the world one: nothing to make to compare it.
    bool top = !s.object->parent();
    if (pos != (top ? t.local_position() : t.position()) || rot != (top ? t.local_rotation() : t.rotation()))
      t.set_position_and_rotation(pos, rot);
    e.version = t.version();
    // Parts on the body's own object are checked only when the body moves from outside (see
    // sync_in), which sets them then; parts of their own are checked every step.
    if (s.child_parts)
      for (Collider* c : b->parts_)
        if (&c->object() == &b->object()) c->version_ = e.version;
  }
}

namespace {

// Every cache line from `from` up to `to`, wherever in its line `from` starts.
void prefetch_span(const void* from, const void* to) {
  auto bytes = static_cast<std::size_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
  prefetch(from, bytes + 63);
}

}  // namespace

// Asks for what the sync will read of a body a few bodies ahead (see Prefetch.h): its object
// with its layer and transform, its component (interpolation, poses, parts), its entry, and the
// library body's pose, activation state and velocity.
void Physics::ask_ahead(const Stepping& s) {
  prefetch_span(s.object, s.transform + 1);
  prefetch_span(s.body, s.body + 1);
  prefetch_span(s.entry, s.entry + 1);
  prefetch_span(s.rb, &s.rb->getWorldTransform() + 3);
  prefetch(&s.rb->getLinearVelocity());
}

}  // namespace eng
