#pragma once
// Colliders: the shapes the physics service simulates and queries. A collider under a Rigidbody
// (on its object or a child of it) becomes a part of that body; one without a body is static and
// follows its transform. Triggers and triangle meshes always stand on their own but still move
// with (and report for) the body above them. The object's scale applies to the shape (a sphere
// takes the largest axis, a capsule's radius the larger of the two cross axes). A size of 0 is
// raised to Physics::kMinExtent so the shape still collides.
//
// Errors: setters refuse values that mean nothing (a negative radius, a direction other than
// 0, 1 or 2) with FieldError, which the scene loader reports with file, object and field. A
// broken mesh (an index out of range, a count that is not a multiple of 3) is logged with the
// object's path when the collider is built, and that collider stays out of the simulation.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class Physics;
class Rigidbody;
struct Entry;

class Collider : public Component {
 public:
  enum class Kind { Sphere, Capsule, Box, Mesh };
  virtual Kind kind() const = 0;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_trigger() const { return trigger_; }
  void set_trigger(bool on);
  glm::vec3 center() const { return center_; }  // local space, before scale
  void set_center(glm::vec3 c);

  // The body this collider moves with and reports for; null for a static collider.
  Rigidbody* attached_rigidbody() const;
  // True while the physics service simulates this collider.
  bool simulated() const { return registered_; }

 protected:
  void on_active_changed(bool active) override;
  void on_detach() override;
  // The shape changed: the physics service rebuilds it before the next step or query.
  void reshape();

 private:
  friend class Physics;
  void update_registration();

  bool enabled_ = true;
  bool trigger_ = false;
  glm::vec3 center_{0.0f};

  bool registered_ = false;
  bool dirty_ = false;
  Entry* entry_ = nullptr;      // set when standing on its own
  Rigidbody* owner_ = nullptr;  // set when a part of a body's compound shape
  Rigidbody* attached_ = nullptr;
  std::size_t index_ = 0;                        // place in the service's list
  std::size_t alone_index_ = SIZE_MAX;           // place in its list of colliders with an entry
  unsigned version_ = 0;                         // transform version last seen by the simulation
  std::uint64_t reparents_ = ~std::uint64_t{0};  // the object's parents stamp then
  glm::vec3 scale_{1.0f};                        // scale the shape was built with
};

class SphereCollider : public Collider {
 public:
  Kind kind() const override { return Kind::Sphere; }
  float radius() const { return radius_; }
  void set_radius(float r);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  Kind kind() const override { return Kind::Capsule; }
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }  // end to end, caps included
  void set_height(float h);
  int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z (local axes)
  void set_direction(int d);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class BoxCollider : public Collider {
 public:
  Kind kind() const override { return Kind::Box; }
  glm::vec3 size() const { return size_; }
  void set_size(glm::vec3 s);

 private:
  glm::vec3 size_{1.0f};
};

// A triangle mesh, one triangle per three indices. Ray hits on it report the triangle and the
// second texture coordinate interpolated at the hit (when uv2 has one entry per vertex). Rays
// hit its triangles from the front only: the side from which the corners run counter-clockwise
// in our math, which is clockwise as the common authoring engines draw it.
class MeshCollider : public Collider {
 public:
  Kind kind() const override { return Kind::Mesh; }
  void set_mesh(std::vector<glm::vec3> vertices, std::vector<int> indices, std::vector<glm::vec2> uv2 = {});
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<glm::vec2>& uv2() const { return uv2_; }
  void set_vertices(const std::vector<glm::vec3>& v);
  void set_indices(const std::vector<int>& i);
  void set_uv2(const std::vector<glm::vec2>& uv);
  // Empty when the mesh can be built; otherwise what is wrong with it.
  std::string check() const;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> indices_;
  std::vector<glm::vec2> uv2_;
};

}  // namespace eng
