/*
 * Connects the physics components to the physics service and to the scene's type registry. Setters
 * check a value, store it in the component and then pass it on: changes to shape, mass or
 * kinematic state ask the service for a rebuild, while drag, gravity, freezing and sweeping go
 * straight to the live library body. A Rigidbody has no library body until the service builds one,
 * so velocities and forces given earlier wait in its members and build_body() hands them over.
 * Components enter and leave the service as their objects become active, inactive or detached. In
 * a world without a service, values are simply stored.
 */
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/physics/Entry.h"
#include "platform/scene/Fields.h"

namespace eng {

namespace {

// The standard conversion writes six decimals, so trailing zeros go and then a bare point:
// 2.500000 becomes 2.5 and 3.000000 becomes 3. Zeros before the point stay, as in 10.
std::string num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void at_least_zero(const char* what, float v) {
  // Written as not (v >= 0) so that NaN, which fails every comparison, is refused too. Infinity
  // needs the second test.
  if (!(v >= 0) || !std::isfinite(v)) throw FieldError(std::string(what) + " must be 0 or more, got " + num(v));
}

}  // namespace

// Decides membership from the current state rather than from the event, so it serves both the
// enabled switch and activity changes. A collider takes part only when it is enabled, not
// destroyed and active along with its parents.
void Collider::update_registration() {
  Physics* p = world().physics;
  if (!p) return;
  if (enabled_ && !destroyed() && object().active_in_hierarchy())
    p->add(*this);
  else
    p->remove(*this);
}

// The argument is ignored because an active object may still have a disabled collider.
void Collider::on_active_changed(bool) { update_registration(); }

void Collider::on_detach() {
  if (Physics* p = world().physics) p->remove(*this);
}

void Collider::reshape() {
  if (Physics* p = world().physics) p->changed(*this);
}

void Collider::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  update_registration();
}

void Collider::set_trigger(bool on) {
  if (trigger_ == on) return;
  // This counts as a change of shape because a trigger must stand on its own: switching it can
  // turn a part of a body into a separate object, or back.
  trigger_ = on;
  reshape();
}

void Collider::set_center(glm::vec3 c) {
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) throw FieldError("center must be finite");
  center_ = c;
  reshape();
}

Rigidbody* Collider::attached_rigidbody() const { return attached_; }

void SphereCollider::set_radius(float r) {
  at_least_zero("radius", r);
  radius_ = r;
  reshape();
}

void CapsuleCollider::set_radius(float r) {
  at_least_zero("radius", r);
  radius_ = r;
  reshape();
}

// A height below twice the radius is accepted, so radius and height can be set in either order;
// primitive() then leaves no distance between the caps.
void CapsuleCollider::set_height(float h) {
  at_least_zero("height", h);
  height_ = h;
  reshape();
}

void CapsuleCollider::set_direction(int d) {
  if (d < 0 || d > 2) throw FieldError("direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(d));
  direction_ = d;
  reshape();
}

void BoxCollider::set_size(glm::vec3 s) {
  // All three sides are checked before the store, so a refused size leaves the old one whole.
  for (int i = 0; i < 3; ++i) at_least_zero("size", s[i]);
  size_ = s;
  reshape();
}

// Replaces all three lists with one rebuild request. Nothing is checked here; check() runs when
// the collider is built.
void MeshCollider::set_mesh(std::vector<glm::vec3> vertices, std::vector<int> indices, std::vector<glm::vec2> uv2) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  uv2_ = std::move(uv2);
  reshape();
}

// Vertices and indices can arrive one after the other, so the mesh may not fit together in
// between. That is why this setter does not refuse it.
void MeshCollider::set_vertices(const std::vector<glm::vec3>& v) {
  vertices_ = v;
  reshape();
}

void MeshCollider::set_indices(const std::vector<int>& i) {
  indices_ = i;
  reshape();
}

// The collision shape is made without these coordinates, so no rebuild is asked for.
void MeshCollider::set_uv2(const std::vector<glm::vec2>& uv) { uv2_ = uv; }

// Returns the first problem found. The order matters: the negative test comes before the cast to
// an unsigned type, where -1 would turn into a huge number. Four indices, for instance, fail the
// multiple of 3 test before any range is looked at.
std::string MeshCollider::check() const {
  if (indices_.empty()) return "the mesh has no triangles";
  if (indices_.size() % 3 != 0) return "indices: " + std::to_string(indices_.size()) + " is not a multiple of 3";
  for (std::size_t i = 0; i < indices_.size(); ++i)
    if (indices_[i] < 0 || static_cast<std::size_t>(indices_[i]) >= vertices_.size())
      return "indices[" + std::to_string(i) + "]: " + std::to_string(indices_[i]) + " is out of range (" +
             std::to_string(vertices_.size()) + " vertices)";
  if (!uv2_.empty() && uv2_.size() != vertices_.size())
    return "uv2: " + std::to_string(uv2_.size()) + " entries for " + std::to_string(vertices_.size()) + " vertices";
  return {};
}

// Null until build_body() has made the object, so callers must test it. The cast holds because
// that method stores a btRigidBody in a body's entry.
btRigidBody* Rigidbody::rb() const { return entry_ ? static_cast<btRigidBody*>(entry_->object.get()) : nullptr; }

void Rigidbody::on_active_changed(bool active) {
  Physics* p = world().physics;
  if (!p) return;
  if (active && !destroyed())
    p->add(*this);
  else
    p->remove(*this);
}

void Rigidbody::on_detach() {
  if (Physics* p = world().physics) p->remove(*this);
}

void Rigidbody::reshape() {
  if (Physics* p = world().physics) p->changed(*this);
}

void Rigidbody::set_mass(float m) {
  // Zero is refused because the library reads a mass of 0 as a body that cannot be moved. A new
  // mass needs a rebuild, since the inertia is computed from it there.
  if (!(m > 0) || !std::isfinite(m)) throw FieldError("mass must be above 0, got " + num(m));
  mass_ = m;
  reshape();
}

void Rigidbody::set_drag(float d) {
  at_least_zero("drag", d);
  drag_ = d;
  apply_settings();
}

void Rigidbody::set_angular_drag(float d) {
  at_least_zero("angular_drag", d);
  angular_drag_ = d;
  apply_settings();
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  apply_settings();
}

// Mass, collision flags and membership of the library world all depend on this, so the body is
// rebuilt rather than adjusted.
void Rigidbody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  reshape();
}

void Rigidbody::set_continuous(bool on) {
  continuous_ = on;
  apply_settings();
}

// The axis indexes the array directly and must be 0, 1 or 2.
void Rigidbody::set_freeze(int axis, bool on) {
  freeze_[axis] = on;
  apply_settings();
}

// Copies the stored settings to the live body and can be repeated freely. Without a body it does
// nothing, since build_body() calls it at the end of each build.
void Rigidbody::apply_settings() {
  btRigidBody* b = rb();
  if (!b) return;
  // The library damps by (1 - d)^dt per step; pick d so a step divides by 1 + drag * dt.
  constexpr float dt = Time::kFixedStep;
  // If a step were 0.02 s, a drag of 5 should divide speed by 1.1 each step. Then d = 1 - (1 /
  // 1.1)^50, about 0.9915, and the library's (1 - d)^0.02 gives 1 / 1.1 again. No drag gives d =
  // 0.
  auto damping = [](float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt); };
  b->setDamping(damping(drag_), damping(angular_drag_));
  // The library's factor only scales pushes; a frozen axis must also lose the turn it has.
  b->setAngularFactor(btVector3(freeze_[0] ? 0 : 1, freeze_[1] ? 0 : 1, freeze_[2] ? 0 : 1));
  b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
  glm::vec3 g = world().physics ? world().physics->gravity() : glm::vec3(0);
  // Without the flag, the library world would write its own gravity over the zero when the body is
  // added.
  b->setFlags(use_gravity_ ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->setGravity(use_gravity_ ? bt(g) : btVector3(0, 0, 0));
  // Thin bodies are swept even when not asked: a step can carry them right inside a floor,
  // where the library's box tests push them the wrong way.
  float thinnest = 0;
  if (b->getCollisionShape() && !parts_.empty()) {
    btVector3 lo, hi;
    b->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    // Half sizes of the box round the whole shape; a body without parts keeps 0 and is never
    // swept.
    btVector3 half = (hi - lo) * 0.5f;
    thinnest = std::max(Physics::kMinExtent, std::min({half.x(), half.y(), half.z()}));
  }
  if (thinnest > 0 && (continuous_ || thinnest < Physics::kThinBody)) {
    // A swept box 0.1 thick has thinnest = 0.05: the sweep starts when a step moves it more than
    // 0.025, using a sphere of radius 0.04 that fits inside the box. A threshold of 0 turns
    // sweeping off.
    b->setCcdMotionThreshold(thinnest * 0.5f);
    b->setCcdSweptSphereRadius(thinnest * 0.8f);
  } else {
    b->setCcdMotionThreshold(0);
  }
}

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = rb();
  return b ? gl(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(glm::vec3 v) {
  // The stored copy is what build_body() starts from when there is no library body yet. A sleeping
  // body must be woken, or the new speed would have no effect.
  velocity_ = v;
  if (btRigidBody* b = rb(); b && !kinematic_) {
    b->setLinearVelocity(bt(v));
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = rb();
  return b ? glm::degrees(gl(b->getAngularVelocity())) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(glm::vec3 w) {
  angular_velocity_ = w;
  if (btRigidBody* b = rb(); b && !kinematic_) {
    // The factor is 0 on frozen axes, so with x frozen a turn of (90, 0, 0) becomes no turn at
    // all.
    b->setAngularVelocity(bt(glm::radians(w)) * b->getAngularFactor());
    b->activate(true);
  }
}

// A body out of the library world is where its transform is.
glm::vec3 Rigidbody::position() const {
  // The library's pose is that of the centre of mass, so it is converted back to the object's
  // frame. The rotation below needs no such step, as the two frames differ only by a shift.
  btRigidBody* b = rb();
  return b && b->getBroadphaseHandle() ? gl(object_frame(*entry_, b->getWorldTransform()).getOrigin())
                                       : transform().position();
}

glm::quat Rigidbody::rotation() const {
  btRigidBody* b = rb();
  return b && b->getBroadphaseHandle() ? gl(b->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::set_position(glm::vec3 p) {
  // The transform is written first because teleport() is given only the body and has to find the
  // new pose there. Before a build, the transform alone is enough.
  transform().set_position(p);
  if (Physics* ph = world().physics; ph && rb()) ph->teleport(*this);
}

void Rigidbody::set_rotation(glm::quat q) {
  transform().set_rotation(q);
  if (Physics* ph = world().physics; ph && rb()) ph->teleport(*this);
}

// Two modes reduce to the other two: with mass 2, an acceleration of 3 becomes a force of 6, and
// an impulse of 6 becomes a velocity change of 3. Forces given before the body is built add up
// until then; velocity changes go into the stored velocity. Kinematic bodies ignore all of them.
void Rigidbody::add_force(glm::vec3 f, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = rb();
  switch (mode) {
    case ForceMode::Acceleration:
      f *= mass_;
      [[fallthrough]];
    case ForceMode::Force:
      if (b)
        b->applyCentralForce(bt(f));
      else
        pending_force_ += f;
      break;
    case ForceMode::Impulse:
      f /= mass_;
      [[fallthrough]];
    case ForceMode::VelocityChange:
      set_velocity(velocity() + f);
      break;
  }
  if (b) b->activate(true);
}

void Rigidbody::add_torque(glm::vec3 t, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = rb();
  if (!b) {
    // Without a shape there is no inertia yet: keep forces, treat the rest as a turn rate.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
      pending_torque_ += t;
    else
      angular_velocity_ += t;
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(bt(t));
      break;
    case ForceMode::Acceleration:
      // Acceleration is in degrees per second squared and acts at once as one step's worth of
      // turn, whatever the inertia. Force and Impulse go through the library and do depend on
      // inertia.
      b->setAngularVelocity(b->getAngularVelocity() + bt(glm::radians(t)) * Time::kFixedStep * b->getAngularFactor());
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(bt(t));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + bt(glm::radians(t)) * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

bool Rigidbody::is_sleeping() const {
  btRigidBody* b = rb();
  // A body that has not been built yet counts as awake.
  return b && !b->isActive();
}

void Rigidbody::wake_up() {
  if (btRigidBody* b = rb()) b->activate(true);
}

void HingeJoint::on_active_changed(bool active) {
  Physics* p = world().physics;
  if (!p) return;
  if (active && !destroyed())
    p->add(*this);
  else
    p->remove(*this);
}

void HingeJoint::on_detach() {
  if (Physics* p = world().physics) p->remove(*this);
}

namespace {

// A template because each concrete collider type has its own builder type. It returns the builder,
// so the caller can chain the fields of its own shape.
template <class T>
TypeBuilder<T>& collider_fields(TypeBuilder<T>& t) {
  return t.property("enabled", &Collider::enabled, &Collider::set_enabled)
      .property("is_trigger", &Collider::is_trigger, &Collider::set_trigger)
      .property("center", &Collider::center, &Collider::set_center);
}

}  // namespace

// Properties are written through their setters, so values from a scene meet the same checks as
// values from code.
void register_physics_types(Registry& reg) {
  auto sphere = reg.add<SphereCollider>("SphereCollider");
  collider_fields(sphere).property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
  auto capsule = reg.add<CapsuleCollider>("CapsuleCollider");
  collider_fields(capsule)
      .property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
      .property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
      .property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
  auto box = reg.add<BoxCollider>("BoxCollider");
  collider_fields(box).property("size", &BoxCollider::size, &BoxCollider::set_size);
  auto mesh = reg.add<MeshCollider>("MeshCollider");
  collider_fields(mesh)
      .property("vertices", &MeshCollider::vertices, &MeshCollider::set_vertices)
      .property("indices", &MeshCollider::indices, &MeshCollider::set_indices)
      .property("uv2", &MeshCollider::uv2, &MeshCollider::set_uv2);
  reg.add<Rigidbody>("Rigidbody")
      .property("mass", &Rigidbody::mass, &Rigidbody::set_mass)
      .property("drag", &Rigidbody::drag, &Rigidbody::set_drag)
      .property("angular_drag", &Rigidbody::angular_drag, &Rigidbody::set_angular_drag)
      .property("use_gravity", &Rigidbody::use_gravity, &Rigidbody::set_use_gravity)
      .property("is_kinematic", &Rigidbody::is_kinematic, &Rigidbody::set_kinematic)
      .property("interpolate", &Rigidbody::interpolate, &Rigidbody::set_interpolate)
      .property("continuous", &Rigidbody::continuous, &Rigidbody::set_continuous)
      .property("freeze_rotation_x", &Rigidbody::freeze_rotation_x, &Rigidbody::set_freeze_rotation_x)
      .property("freeze_rotation_y", &Rigidbody::freeze_rotation_y, &Rigidbody::set_freeze_rotation_y)
      .property("freeze_rotation_z", &Rigidbody::freeze_rotation_z, &Rigidbody::set_freeze_rotation_z)
      .property("velocity", &Rigidbody::velocity, &Rigidbody::set_velocity)
      .property("angular_velocity", &Rigidbody::angular_velocity, &Rigidbody::set_angular_velocity);
  // Joint values are plain fields with no setter to check them; a zero axis is reported when
  // build_joint() runs.
  reg.add<HingeJoint>("HingeJoint")
      .field("anchor", &HingeJoint::anchor)
      .field("axis", &HingeJoint::axis)
      .field("connected_body", &HingeJoint::connected_body);
}

}  // namespace eng
