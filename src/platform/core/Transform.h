#pragma once
// Transform: local position, rotation and scale under an optional parent, with world-space
// accessors. Axes follow the common authoring convention: y up, forward +z, right +x, Euler
// angles in degrees applied z, then x, then y. World matrices are cached and recomputed lazily:
// a move only stamps the moved transform, and a cached matrix is good while no newer stamp
// lies on its way up to the root, so moving a figure costs nothing per bone or carried item.
// Normalising or looking along a zero vector keeps the current value, so no NaN gets in.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

glm::quat euler_to_quat(glm::vec3 degrees);
glm::vec3 quat_to_euler(glm::quat q);   // degrees, each in [0, 360)
glm::vec3 safe_normalize(glm::vec3 v);  // zero stays zero
glm::quat look_rotation(glm::vec3 forward, glm::vec3 up, glm::quat fallback);
// Normalised linear blend that takes the short way round; `a` where the blend vanishes.
glm::quat nlerp(glm::quat a, glm::quat b, float k);

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  glm::vec3 local_position() const { return pos_; }
  glm::quat local_rotation() const { return rot_; }
  glm::vec3 local_scale() const { return scale_; }
  glm::vec3 local_euler() const { return quat_to_euler(rot_); }
  void set_local_position(glm::vec3 p);
  void set_local_rotation(glm::quat q);
  void set_local_scale(glm::vec3 s);
  void set_local_euler(glm::vec3 degrees) { set_local_rotation(euler_to_quat(degrees)); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 euler() const { return quat_to_euler(rotation()); }
  glm::vec3 lossy_scale() const;
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat q);
  void set_euler(glm::vec3 degrees) { set_rotation(euler_to_quat(degrees)); }
  void set_position_and_rotation(glm::vec3 p, glm::quat q);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  void look_at(glm::vec3 target, glm::vec3 world_up = {0, 1, 0});
  void rotate(glm::vec3 degrees);                                        // about local axes
  void translate(glm::vec3 delta) { set_position(position() + delta); }  // world space

  glm::vec3 transform_point(glm::vec3 local) const;
  glm::vec3 inverse_transform_point(glm::vec3 world) const;
  glm::vec3 transform_direction(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 inverse_transform_direction(glm::vec3 world) const { return glm::inverse(rotation()) * world; }

  const glm::mat4& world_matrix() const;
  // Changes whenever this transform's world placement may have changed (physics and rendering
  // use it to skip unchanged objects). A move stamps only the moved transform, so moving a
  // parent costs nothing per descendant; a descendant's version is the newest stamp on its way
  // up to the root.
  unsigned version() const;

  GameObject& object() const { return owner_; }

 private:
  friend class GameObject;
  friend class SceneLoader;
  void mark_dirty();

  // What a walk up the hierarchy reads comes first, next to the owner's parent pointer (see
  // GameObject): a frame walks thousands of these and each cache line missed costs.
  GameObject& owner_;
  mutable std::uint64_t checked_ = ~std::uint64_t{0};      // the last stamp of all when world_ was checked
  mutable std::uint64_t world_stamp_ = ~std::uint64_t{0};  // the newest stamp on the way up, world_ made at it
  std::uint64_t stamp_ = 0;
  glm::quat rot_{1, 0, 0, 0};  // rotation() and lossy_scale() read these on every parent
  glm::vec3 scale_{1.0f};
  glm::vec3 pos_{0.0f};
  // Starts a cache line of its own in the object (see GameObject): a walk up that only checks
  // the stamps leaves it alone.
  alignas(16) mutable glm::mat4 world_{1.0f};
};

}  // namespace eng
