#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"

namespace eng {

namespace {
constexpr float kEps = 1e-12f;
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

glm::quat euler_to_quat(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 quat_to_euler(glm::quat q) {
  // Inverse of euler_to_quat (rotation = Ry * Rx * Rz).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
    if (d[i] >= 360.0f - 1e-4f) d[i] = 0;
  }
  return d;
}

glm::vec3 safe_normalize(glm::vec3 v) {
  float l2 = glm::dot(v, v);
  if (!(l2 > kEps) || !std::isfinite(l2)) return glm::vec3(0);
  return v / std::sqrt(l2);
}

glm::quat nlerp(glm::quat a, glm::quat b, float k) {
  if (glm::dot(a, b) < 0) b = -b;
  glm::quat q = a * (1 - k) + b * k;
  float len = glm::length(q);
  return len > 1e-12f ? q / len : a;
}

glm::quat look_rotation(glm::vec3 forward, glm::vec3 up, glm::quat fallback) {
  glm::vec3 f = safe_normalize(forward);
  if (f == glm::vec3(0)) return fallback;
  glm::vec3 r = safe_normalize(glm::cross(up, f));
  if (r == glm::vec3(0)) {
    // Looking straight along `up`: pick any right axis that keeps the frame valid.
    r = safe_normalize(glm::cross(glm::vec3(0, 0, 1), f));
    if (r == glm::vec3(0)) r = safe_normalize(glm::cross(glm::vec3(1, 0, 0), f));
  }
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

namespace {
std::uint64_t last_stamp = 0;

// Translation * rotation * scale under `above`, made as the affine products they are: every
// world matrix here is one, so the bottom row never needs working out.
glm::mat4 compose(const glm::mat4* above, glm::vec3 p, glm::quat q, glm::vec3 s) {
  glm::mat3 r = glm::mat3_cast(q);
  r[0] *= s.x;
  r[1] *= s.y;
  r[2] *= s.z;
  glm::vec3 t = p;
  if (above) {
    glm::mat3 a(*above);
    r = a * r;
    t = a * p + glm::vec3((*above)[3]);
  }
  glm::mat4 m(r);
  m[3] = glm::vec4(t, 1.0f);
  return m;
}
}  // namespace

void Transform::mark_dirty() { stamp_ = ++last_stamp; }

unsigned Transform::version() const {
  world_matrix();
  return static_cast<unsigned>(world_stamp_);
}

void Transform::set_local_position(glm::vec3 p) {
  if (!finite(p)) return;
  pos_ = p;
  mark_dirty();
}

void Transform::set_local_rotation(glm::quat q) {
  if (!finite(q) || glm::dot(q, q) < kEps) return;
  rot_ = glm::normalize(q);
  mark_dirty();
}

void Transform::set_local_scale(glm::vec3 s) {
  if (!finite(s)) return;
  scale_ = s;
  mark_dirty();
}

// While nothing has moved since a transform was last checked, its matrix holds as it is. Else
// the way up is walked to the first transform checked since the last move (siblings share it),
// and the matrices below it are checked from there down, each made again only if a newer stamp
// lies above it. Chains deeper than the fixed list are rare (built on purpose) and recurse.
const glm::mat4& Transform::world_matrix() const {
  if (checked_ == last_stamp) return world_;
  constexpr int kShort = 48;
  const Transform* chain[kShort];
  int n = 0;
  const Transform* t = this;
  for (; t && t->checked_ != last_stamp; t = t->owner_.parent_ ? &t->owner_.parent_->transform : nullptr) {
    if (n == kShort) {
      t->world_matrix();
      break;
    }
    chain[n++] = t;
  }
  std::uint64_t newest = t ? t->world_stamp_ : 0;
  const glm::mat4* above = t ? &t->world_ : nullptr;
  for (int i = n - 1; i >= 0; --i) {
    const Transform& c = *chain[i];
    newest = std::max(newest, c.stamp_);
    if (c.world_stamp_ != newest) {
      c.world_ = compose(above, c.pos_, c.rot_, c.scale_);
      c.world_stamp_ = newest;
    }
    c.checked_ = last_stamp;
    above = &c.world_;
  }
  return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(world_matrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = rot_;
  for (GameObject* p = owner_.parent_; p; p = p->parent_) q = p->transform.rot_ * q;
  return q;
}

glm::vec3 Transform::lossy_scale() const {
  glm::vec3 s = scale_;
  for (GameObject* p = owner_.parent_; p; p = p->parent_) s *= p->transform.scale_;
  return s;
}

void Transform::set_position(glm::vec3 p) {
  if (!finite(p)) return;
  if (owner_.parent_) {
    glm::vec3 local = owner_.parent_->transform.inverse_transform_point(p);
    if (finite(local)) set_local_position(local);
  } else {
    set_local_position(p);
  }
}

void Transform::set_rotation(glm::quat q) {
  if (!finite(q) || glm::dot(q, q) < kEps) return;
  if (owner_.parent_)
    set_local_rotation(glm::inverse(owner_.parent_->transform.rotation()) * q);
  else
    set_local_rotation(q);
}

void Transform::set_position_and_rotation(glm::vec3 p, glm::quat q) {
  set_position(p);
  set_rotation(q);
}

void Transform::look_at(glm::vec3 target, glm::vec3 world_up) {
  set_rotation(look_rotation(target - position(), world_up, rotation()));
}

void Transform::rotate(glm::vec3 degrees) { set_local_rotation(rot_ * euler_to_quat(degrees)); }

glm::vec3 Transform::transform_point(glm::vec3 local) const { return glm::vec3(world_matrix() * glm::vec4(local, 1)); }

glm::vec3 Transform::inverse_transform_point(glm::vec3 world) const {
  const glm::mat4& m = world_matrix();
  float det = glm::determinant(m);
  if (!(std::abs(det) > 1e-20f)) {
    // A zero scale squashes space flat; undo only the placement and rotation.
    return glm::inverse(rotation()) * (world - position());
  }
  return glm::vec3(glm::inverse(m) * glm::vec4(world, 1));
}

}  // namespace eng
