// Turning components into library objects: shapes, bodies with their parts, joints.
#include "platform/core/Slots.h"
#include "platform/core/World.h"
#include "platform/physics/Entry.h"

namespace eng {

namespace {

// Builds the shape of a sphere, capsule or box; a mesh gets null here, since mesh_shape() needs
// the entry to hold its data. The scale loses its sign first, so a mirrored object still gives
// positive sizes.
std::unique_ptr<btCollisionShape> primitive(const Collider& c, glm::vec3 s) {
  s = glm::abs(s);
  constexpr float kMin = Physics::kMinExtent;
  switch (c.kind()) {
    case Collider::Kind::Sphere:
      return std::make_unique<btSphereShape>(
          std::max(kMin, static_cast<const SphereCollider&>(c).radius() * largest(s)));
    case Collider::Kind::Capsule: {
      auto& k = static_cast<const CapsuleCollider&>(c);
      int d = k.direction();
      // The two axes across d are found by wrapping round. With direction 1, radius 0.5, height 2
      // and scale (2, 3, 1) they are z and x: r = 0.5 * 2 = 1 and between = 2 * 3 - 2 = 4. A
      // capsule shorter than its own width gets 0 below and acts as a sphere.
      float r = std::max(kMin, k.radius() * std::max(s[(d + 1) % 3], s[(d + 2) % 3]));
      float between = std::max(0.0f, k.height() * s[d] - 2 * r);  // the library measures cap centre to cap centre
      if (d == 0) return std::make_unique<btCapsuleShapeX>(r, between);
      if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
      return std::make_unique<btCapsuleShape>(r, between);
    }
    case Collider::Kind::Box: {
      // Each axis is raised on its own, so a flat box keeps its other two sides.
      glm::vec3 half = glm::max(glm::vec3(kMin), static_cast<const BoxCollider&>(c).size() * s * 0.5f);
      auto box = std::make_unique<btBoxShape>(bt(half));
      // The default margin rounds small boxes away; keep it below half the thinnest side.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::Kind::Mesh:
      break;
  }
  return nullptr;
}

// The library reads triangles through pointers into the entry's vectors and copies none of them.
// Those vectors must therefore stay unchanged while the shape lives, and the old shape must be
// gone before this runs. The scale is baked into the vertices, so a new scale needs a new shape.
std::unique_ptr<btCollisionShape> mesh_shape(const MeshCollider& m, glm::vec3 s, Entry& e) {
  e.mesh_vertices.clear();
  for (glm::vec3 v : m.vertices()) {
    v *= s;
    e.mesh_vertices.insert(e.mesh_vertices.end(), {v.x, v.y, v.z});
  }
  e.mesh_indices = m.indices();
  e.mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(e.mesh_indices.size() / 3), e.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(m.vertices().size()), e.mesh_vertices.data(), 3 * static_cast<int>(sizeof(float)));
  // Unquantized tree nodes take four times the memory but cast rays about a third faster.
  return std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), false);
}

// Response flags belong to a whole collision object, so a trigger cannot share one with solid
// parts. The library's triangle tree shape is not meant for dynamic bodies, so a mesh cannot be a
// part either.
bool stands_alone(const Collider& c) { return c.is_trigger() || c.kind() == Collider::Kind::Mesh; }

}  // namespace

// Puts a collider in one of two states: a part of the body above it, or an object with its own
// entry. The former owner loses the part and is marked before the new state is set. A trigger or
// mesh under a body has no owner but is still attached to it.
void Physics::classify(Collider& c) {
  Rigidbody* attached = body_above(c);
  Rigidbody* owner = stands_alone(c) ? nullptr : attached;
  if (c.owner_ && c.owner_ != owner) {
    std::erase(c.owner_->parts_, &c);
    mark(*c.owner_);
    c.owner_ = nullptr;
  }
  attach(c, attached);
  if (owner) {
    // The separate object goes before the collider becomes a part, or it would be in the
    // simulation twice. The body is marked even when the owner is unchanged, because the part's
    // shape may differ; the part is listed just once.
    drop_alone(c);
    if (c.owner_ != owner) owner->parts_.push_back(&c);
    c.owner_ = owner;
    mark(*owner);
  } else {
    build_standalone(c, attached);
  }
}

// Creates the entry on first use and reuses it later, swapping the shape while the object is
// outside the library world.
void Physics::build_standalone(Collider& c, Rigidbody* attached) {
  if (c.kind() == Collider::Kind::Mesh) {
    std::string error = static_cast<const MeshCollider&>(c).check();
    // A mesh that fails its check also loses the object built from earlier data.
    if (!error.empty()) {
      complain(c, error);
      drop_alone(c);
      return;
    }
  }
  if (!c.entry_) {
    c.entry_ = new_entry();
    c.entry_->collider = &c;
    c.entry_->object = std::make_unique<btCollisionObject>();
    enlist(alone_, c, &Collider::alone_index_);
  }
  Entry& e = *c.entry_;
  btCollisionObject* o = e.object.get();
  // Removal also clears the pairs the library keeps for this object, which were made with the old
  // shape. The shape is then freed before the mesh it points into.
  if (o->getBroadphaseHandle()) lib_->world.removeCollisionObject(o);
  o->setCollisionShape(nullptr);
  e.shape.reset();
  e.mesh.reset();
  glm::vec3 scale = c.transform().lossy_scale();
  e.shape = c.kind() == Collider::Kind::Mesh ? mesh_shape(static_cast<const MeshCollider&>(c), scale, e)
                                             : primitive(c, scale);
  o->setCollisionShape(e.shape.get());
  o->setUserPointer(&e);
  // Colliders that ride on a body are moved every step: the library must treat them as kinematic
  // so they meet static colliders too.
  int flags = attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Overlaps with a trigger are still found, but nothing is pushed apart.
  if (c.is_trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setWorldTransform(collider_pose(c));
  e.body = attached;
  e.single = &c;
  e.layer = c.object().layer();
  e.trigger = c.is_trigger();
  e.dynamic = false;
  // These stamps record the transform version and scale this build used, so later changes can be
  // told from them.
  e.version = c.version_ = c.transform().version();
  c.scale_ = scale;
  // Group and mask let every pair through, so these bits exclude nothing.
  lib_->world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // The library skips a pair when both sides are inactive. A carried collider therefore never
  // sleeps, while a static one starts asleep and is met by whatever is awake.
  o->forceActivationState(attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

// Rebuilds a body from its current parts: shape, centre of mass, mass, pose and place in the
// library world. The entry must exist already; the library body is created once and then reused.
void Physics::build_body(Rigidbody& b) {
  Entry& e = *b.entry_;
  auto* rb = static_cast<btRigidBody*>(e.object.get());
  if (rb && rb->getBroadphaseHandle()) {
    // The live velocities are saved because they are written back below. The component counts
    // turns in degrees, the library in radians.
    b.velocity_ = gl(rb->getLinearVelocity());
    b.angular_velocity_ = glm::degrees(gl(rb->getAngularVelocity()));
    lib_->world.removeRigidBody(rb);
  }
  const Transform& t = b.object().transform;
  btTransform pose = pose_of(t);
  btTransform inverse = pose.inverse();
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<btTransform> locals;  // each part in the object's frame
  btVector3 com(0, 0, 0);
  btScalar weight = 0;
  for (Collider* c : b.parts_) {
    c->scale_ = c->transform().lossy_scale();
    c->version_ = c->transform().version();
    children.push_back(primitive(*c, c->scale_));
    locals.push_back(inverse * collider_pose(*c));
    // The centre of mass sits among the parts, each weighed by the volume of its box.
    btVector3 lo, hi;
    children.back()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 d = hi - lo;
    // Unit boxes weigh 1, so one at x = 0 and a 2 x 1 x 1 box at x = 3 put the centre at (0 * 1 +
    // 3 * 2) / 3 = 2. The tiny floor keeps the sum above zero for flat parts.
    btScalar w = std::max(d.x() * d.y() * d.z(), btScalar(1e-12));
    com += locals.back().getOrigin() * w;
    weight += w;
  }
  e.com = weight > 0 ? com / weight : btVector3(0, 0, 0);
  std::unique_ptr<btCollisionShape> shape;
  e.compound = false;
  e.empty = b.parts_.empty();
  if (b.parts_.empty()) {
    shape = std::make_unique<btEmptyShape>();
  } else if (b.parts_.size() == 1 && &b.parts_[0]->object() == &b.object()) {
    // One shape on the body's own object: no compound, so the library uses its direct pair tests.
    shape = std::move(children.front());
    children.clear();
  } else {
    e.compound = true;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts_.size()));
    // The library takes a shape's origin as its centre of mass, so each part moves back by com.
    // The compound only points to its children; the entry owns them.
    btTransform to_com(btQuaternion::getIdentity(), -e.com);
    for (std::size_t i = 0; i < children.size(); ++i) compound->addChildShape(to_com * locals[i], children[i].get());
    shape = std::move(compound);
  }
  e.single = e.compound || e.empty ? nullptr : b.parts_[0];
  btVector3 inertia(0, 0, 0);
  // An empty shape has no inertia to compute. Left at zero, it means that torque cannot turn the
  // body.
  if (!b.kinematic_ && !b.parts_.empty()) shape->calculateLocalInertia(b.mass_, inertia);
  if (!rb) {
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, shape.get(), inertia);
    e.object = std::make_unique<btRigidBody>(info);
    rb = static_cast<btRigidBody*>(e.object.get());
    rb->setUserPointer(&e);
  }
  // The body gets the new shape before the entry lets go of the old one.
  rb->setCollisionShape(shape.get());
  e.shape = std::move(shape);
  e.children = std::move(children);
  rb->setWorldTransform(body_frame(e, pose));
  // The library derives a kinematic body's speed from this second pose, so a stale one would read
  // as a sudden move.
  rb->setInterpolationWorldTransform(body_frame(e, pose));
  if (b.kinematic_) {
    // Setting a mass of 0 also raises the static flag, so the flags are corrected afterwards.
    rb->setMassProps(0, btVector3(0, 0, 0));
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    rb->setMassProps(b.mass_, inertia);
    rb->setCollisionFlags(rb->getCollisionFlags() &
                          ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
  }
  rb->updateInertiaTensor();
  rb->setLinearVelocity(b.kinematic_ ? btVector3(0, 0, 0) : bt(b.velocity_));
  rb->setAngularVelocity(b.kinematic_ ? btVector3(0, 0, 0) : bt(glm::radians(b.angular_velocity_)));
  e.layer = b.object().layer();
  e.trigger = false;
  e.dynamic = !b.kinematic_;
  e.version = t.version();
  b.prev_pos_ = b.cur_pos_ = t.position();
  b.prev_rot_ = b.cur_rot_ = t.rotation();
  // A kinematic body with nothing to touch and no joint has no part in a step: out of the
  // library world it costs no box update or pair search each time its carrier moves it.
  if (!b.kinematic_ || !e.empty || has_joint(b))
    join(b);
  else
    leave(b);
  // Comes after the body has its shape and mass and has joined: the sweep sizes are measured on
  // the shape, gravity is scaled by the mass, and joining may write the world's gravity.
  b.apply_settings();
  rb->forceActivationState(b.kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb->setDeactivationTime(0);
  if (!b.kinematic_) {
    rb->applyCentralForce(bt(b.pending_force_));
    rb->applyTorque(bt(b.pending_torque_));
  }
  // Forces gathered before the body existed count once; a kinematic body drops them.
  b.pending_force_ = b.pending_torque_ = glm::vec3(0);
}

// Can be called again for a body already in: it is neither added nor listed twice, and its
// stepping record is refreshed.
void Physics::join(Rigidbody& b) {
  btRigidBody* rb = b.rb();
  if (!rb->getBroadphaseHandle())
    lib_->world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (b.stepping_index_ == SIZE_MAX) {
    b.stepping_index_ = stepping_.size();
    stepping_.push_back({});
  }
  restep(b);
}

void Physics::leave(Rigidbody& b) {
  if (btRigidBody* rb = b.rb(); rb && rb->getBroadphaseHandle()) lib_->world.removeRigidBody(rb);
  unlist_by(stepping_, b, &Rigidbody::stepping_index_, [](const Stepping& s) { return s.body; });
}

// Rewrites the cached pointers of a listed body, which must have its entry and library body by
// now.
void Physics::restep(Rigidbody& b) {
  bool child_parts = false;
  for (const Collider* c : b.parts_) child_parts = child_parts || &c->object() != &b.object();
  stepping_[b.stepping_index_] = {&b, b.entry_, b.rb(), &b.object(), &b.object().transform, !b.kinematic_, child_parts};
}

bool Physics::has_joint(const Rigidbody& b) const {
  for (const HingeJoint* j : joints_)
    if (&j->object() == &b.object() || j->connected_body.get() == &b) return true;
  return false;
}

// Needs both bodies built, as the hinge is set from their present poses. Without a connected body,
// the hinge holds to a fixed point in the world.
void Physics::build_joint(HingeJoint& j) {
  Rigidbody* a = j.object().find<Rigidbody>();
  if (!a || !a->simulated()) {
    if (!j.complained_) complain(j, "needs a Rigidbody on the same object");
    j.complained_ = true;
    return;
  }
  Rigidbody* other = j.connected_body.get();
  if (other && !other->simulated()) return;  // waits until it joins
  // A body kept out of the library world for having nothing to touch joins it now.
  for (Rigidbody* r : {a, other})
    if (r) join(*r);
  glm::vec3 axis = safe_normalize(j.axis);
  if (axis == glm::vec3(0)) {
    if (!j.complained_) complain(j, "axis is zero");
    j.complained_ = true;
    return;
  }
  btRigidBody& ra = *a->rb();
  // Hinge points are measured from the centre of mass. Anchor y = 1 at scale 2 with com y = 0.5
  // gives 2 - 0.5 = 1.5.
  btVector3 pivot = bt(j.anchor * j.transform().lossy_scale()) - a->entry_->com;
  std::unique_ptr<btHingeConstraint> hinge;
  if (other) {
    btRigidBody& rb = *other->rb();
    // Expressing a's pivot and axis in b's frame makes both sides agree at the start. The axis is
    // a direction, so it takes the rotation only.
    btTransform a_to_b = rb.getWorldTransform().inverse() * ra.getWorldTransform();
    hinge = std::make_unique<btHingeConstraint>(ra, rb, pivot, a_to_b * pivot, bt(axis), a_to_b.getBasis() * bt(axis));
  } else {
    hinge = std::make_unique<btHingeConstraint>(ra, pivot, bt(axis));
  }
  // The flag stops the two linked bodies from colliding with each other. The joint keeps a plain
  // pointer; the hinges list owns the constraint.
  lib_->world.addConstraint(hinge.get(), true);
  j.hinge_ = hinge.get();
  lib_->hinges.emplace_back(&j, std::move(hinge));
}

}  // namespace eng
