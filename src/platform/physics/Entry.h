#pragma once
// The library side of the physics service, shared by its source files only.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

namespace eng {

// One collision object in the library world: a body (its compound of solid parts) or a
// collider standing on its own (static, a trigger, a mesh).
struct Entry {
  // In this order so that each member goes before what it refers to.
  std::vector<float> mesh_vertices;  // scaled, xyz per vertex
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body
  Rigidbody* body = nullptr;                  // the body this entry is, or moves with
  Collider* collider = nullptr;               // set for a collider standing on its own
  Collider* single = nullptr;                 // the collider of every contact, unless a compound
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;           // a body that is not kinematic
  bool compound = false;          // a body whose shape is a compound of its parts (else its one part)
  bool empty = false;             // a body with no parts: nothing of it can touch
  btVector3 com{0, 0, 0};         // a body's centre of mass in its object's frame (unscaled, unturned)
  unsigned version = 0;           // transform version last brought in
  glm::vec3 step_velocity{0.0f};  // a body's velocity as the current step began
  std::size_t slot = 0;
  std::vector<btBroadphaseProxy*> partners;  // those it has a broadphase pair with (PairCache)
};

// A collider as a contact call holds it between the step and the call: empty once the
// collider is gone. The world's slot table outlives every step, so unlike a Ref it shares no
// count, which every touch of every step would otherwise raise and drop.
struct Held {
  Collider* p = nullptr;
  const Slots* slots = nullptr;
  std::uint32_t index = 0, gen = 0;
  explicit Held(Collider* c) : p(c), slots(c->slots()), index(c->slot_index()), gen(c->slot_gen()) {}
  Collider* get() const { return slots && slots->gen(index) == gen ? p : nullptr; }
};

enum class Phase : std::uint8_t { Enter, Stay, Exit };

// One trigger or collision call of a step, made before any is sent.
struct ContactEvent {
  Phase phase;
  bool trigger;
  Held a, b;
  glm::vec3 point, normal;
  float depth;
  glm::vec3 va{0.0f}, vb{0.0f};  // the bodies' velocities as the step began
};

inline Entry* entry_of(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }
// The collider of a contact or hit on `e`; `child` is the compound child index.
inline Collider* collider_of(const Entry* e, int child) {
  if (!e) return nullptr;
  if (!e->compound) return e->single;
  const auto& parts = e->body->parts();
  return child >= 0 && static_cast<std::size_t>(child) < parts.size() ? parts[child] : nullptr;
}

inline btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline float largest(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

inline btTransform pose_of(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// The shape's own frame: the collider's centre through the object's full placement.
inline btTransform collider_pose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(bt(t.rotation()), bt(t.transform_point(c.center())));
}

// The nearest simulated body at or above the collider.
inline Rigidbody* body_above(const Collider& c) {
  for (const GameObject* o = &c.object(); o; o = o->parent())
    if (auto* rb = o->find<Rigidbody>(); rb && rb->simulated()) return rb;
  return nullptr;
}

// Scale read back from a turning world matrix wobbles in the last bits; only a real change
// rebuilds a shape (which also forgets its contacts).
inline bool same_scale(glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z}) <= 1e-4f * std::max(1.0f, largest(b));
}

// A body turns about its centre of mass; its object's transform is offset from that by `com`.
inline btTransform body_frame(const Entry& e, const btTransform& object_pose) {
  return object_pose * btTransform(btQuaternion::getIdentity(), e.com);
}
inline btTransform object_frame(const Entry& e, const btTransform& body_pose) {
  return body_pose * btTransform(btQuaternion::getIdentity(), -e.com);
}

// The library's pair cache finds the pairs of one object by walking every pair there is, so
// taking an object out of the world or cleaning its pairs cost as much as the whole scene and
// a scene that grows made each of those dearer. This one keeps each entry's partners.
class PairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (pair && getNumOverlappingPairs() > before) {
      if (auto* list = partners(a)) list->push_back(b);
      if (auto* list = partners(b)) list->push_back(a);
    }
    return pair;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override {
    void* r = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    unlink(a, b);
    unlink(b, a);
    return r;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher* d) override {
    auto* list = partners(p);
    if (!list) return btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(p, d);
    while (!list->empty()) removeOverlappingPair(p, list->back(), d);
  }
  void cleanProxyFromPairs(btBroadphaseProxy* p, btDispatcher* d) override {
    auto* list = partners(p);
    if (!list) return btHashedOverlappingPairCache::cleanProxyFromPairs(p, d);
    for (btBroadphaseProxy* other : *list)
      if (btBroadphasePair* pair = findPair(p, other)) cleanOverlappingPair(*pair, d);
  }

 private:
  // Objects not of ours (none so far) take the library's walk.
  static std::vector<btBroadphaseProxy*>* partners(btBroadphaseProxy* p) {
    Entry* e = entry_of(static_cast<const btCollisionObject*>(p->m_clientObject));
    return e ? &e->partners : nullptr;
  }
  static void unlink(btBroadphaseProxy* from, btBroadphaseProxy* other) {
    auto* list = partners(from);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), other);
    if (it == list->end()) return;
    *it = list->back();
    list->pop_back();
  }
};

// A body in the library world as the sync walks it: the addresses each step reads, in one
// array, so that the walk can ask for them ahead rather than reach each through the last.
struct Physics::Stepping {
  Rigidbody* body;
  Entry* entry;
  btRigidBody* rb;
  const GameObject* object;    // the body's
  const Transform* transform;  // its object's
  bool dynamic;                // moved by the library: read back after the step
  bool child_parts;            // a part sits on another object than the body's
};

struct Physics::Lib {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  PairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    const Physics* physics = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;
  std::vector<std::pair<HingeJoint*, std::unique_ptr<btHingeConstraint>>> hinges;
  std::vector<Entry*> candidates;  // an overlap query's broadphase finds, kept for the next query
};

}  // namespace eng
