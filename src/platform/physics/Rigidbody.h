#pragma once
// Rigidbody: puts its object (and the colliders on it and its children) under the simulation.
// A dynamic body moves by gravity, forces and contacts and writes its pose to the transform after
// each step; a kinematic one is moved by script (transform, position, move_position), pushes
// dynamic bodies and reports its trigger contacts. Values set before the body joins the
// simulation are kept and applied when it does.
//
// Errors: a mass that is not above 0 or a negative drag is refused with FieldError (the scene
// loader reports it with file, object and field).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Object.h"

class btRigidBody;
class btHingeConstraint;

namespace eng {

struct Entry;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  float mass() const { return mass_; }
  void set_mass(float m);
  // Drag as the common engines define it: each step the velocity is divided by 1 + drag * dt.
  float drag() const { return drag_; }
  void set_drag(float d);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float d);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool on);
  // Writes poses between the last two steps to the transform, smoothing frames that fall
  // between steps.
  bool interpolate() const { return interpolate_; }
  void set_interpolate(bool on) { interpolate_ = on; }
  // Sweeps fast bodies so they do not pass through thin colliders.
  bool continuous() const { return continuous_; }
  void set_continuous(bool on);
  bool freeze_rotation_x() const { return freeze_[0]; }
  bool freeze_rotation_y() const { return freeze_[1]; }
  bool freeze_rotation_z() const { return freeze_[2]; }
  void set_freeze_rotation_x(bool on) { set_freeze(0, on); }
  void set_freeze_rotation_y(bool on) { set_freeze(1, on); }
  void set_freeze_rotation_z(bool on) { set_freeze(2, on); }

  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);
  glm::vec3 angular_velocity() const;  // degrees per second about the world axes
  void set_angular_velocity(glm::vec3 w);

  // The simulated pose; setting it teleports the body (and its transform) at once.
  glm::vec3 position() const;
  void set_position(glm::vec3 p);
  glm::quat rotation() const;
  void set_rotation(glm::quat q);
  // Moves the body to a pose by the next step; a kinematic body gets the velocity of the move,
  // so it pushes what it meets.
  void move_position(glm::vec3 p) { set_position(p); }
  void move_rotation(glm::quat q) { set_rotation(q); }

  void add_force(glm::vec3 f, ForceMode mode = ForceMode::Force);
  // Newton metres for Force and Impulse; degrees per second (squared) for the other two.
  void add_torque(glm::vec3 t, ForceMode mode = ForceMode::Force);
  bool is_sleeping() const;
  void wake_up();

  bool simulated() const { return entry_ != nullptr; }
  // The colliders that make up the body's shape (triggers and meshes stand apart).
  const std::vector<Collider*>& parts() const { return parts_; }

 protected:
  void on_active_changed(bool active) override;
  void on_detach() override;

 private:
  friend class Physics;
  friend class HingeJoint;
  btRigidBody* rb() const;
  void set_freeze(int axis, bool on);
  void apply_settings();  // pushes drag, gravity, freezes and sweeping to the simulation
  void reshape();

  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool interpolate_ = false;
  bool continuous_ = false;
  bool freeze_[3] = {false, false, false};
  glm::vec3 velocity_{0.0f};
  glm::vec3 angular_velocity_{0.0f};
  glm::vec3 pending_force_{0.0f};
  glm::vec3 pending_torque_{0.0f};

  Entry* entry_ = nullptr;
  bool dirty_ = false;
  std::size_t index_ = 0;                     // place in the service's list
  std::size_t stepping_index_ = SIZE_MAX;     // place in its list of bodies in the library world
  std::vector<Collider*> parts_;              // compound children, in child order
  std::vector<Collider*> riders_;             // standing-alone colliders (triggers) it carries
  glm::vec3 prev_pos_{0.0f}, cur_pos_{0.0f};  // the last two stepped poses (interpolation)
  glm::quat prev_rot_{1, 0, 0, 0}, cur_rot_{1, 0, 0, 0};
};

class HingeJoint : public Component {
 public:
  // Both in the local space of this object (the anchor before scale is applied).
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  Ref<Rigidbody> connected_body;  // empty: hinged to the world

  // True while the hinge holds; it needs a Rigidbody on this object and, when named, a
  // simulated connected body.
  bool holding() const { return hinge_ != nullptr; }

 protected:
  void on_active_changed(bool active) override;
  void on_detach() override;

 private:
  friend class Physics;
  btHingeConstraint* hinge_ = nullptr;  // owned by the physics service
  bool registered_ = false;
  bool complained_ = false;
};

}  // namespace eng
