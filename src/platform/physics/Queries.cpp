// Overlap and ray queries. Candidates come from the broadphase; spheres are tested exactly by
// hand against the primitive shapes, other pairs through the library's convex and mesh tests.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

#include "platform/physics/Entry.h"

namespace eng {

namespace {

// Layer n is bit n of the mask, so a collider on layer 3 passes when the mask contains 8. Layers
// have to stay in 0 to 31, since shifting a 32-bit mask further is undefined.
bool passes(const Collider& c, std::uint32_t mask, bool triggers) {
  return ((mask >> c.object().layer()) & 1u) && (triggers || !c.is_trigger());
}

// Gathers into a list it borrows from the caller and empties on construction, so its storage is
// reused from query to query. A second Candidates on the same list wipes the first one's results,
// so no overlap query may start while another is still walking them.
struct Candidates : btBroadphaseAabbCallback {
  std::vector<Entry*>& list;
  explicit Candidates(std::vector<Entry*>& kept) : list(kept) { list.clear(); }
  bool process(const btBroadphaseProxy* p) override {
    if (Entry* e = entry_of(static_cast<const btCollisionObject*>(p->m_clientObject))) list.push_back(e);
    return true;
  }
};

// Calls fn(collider, shape, world pose) for every collider of the candidates.
template <class Fn>
void each_shape(const std::vector<Entry*>& list, Fn&& fn) {
  for (Entry* e : list) {
    const btTransform& pose = e->object->getWorldTransform();
    // An entry has either a collider of its own or a body whose parts share one shape; without a
    // collider, the body pointer is used unchecked.
    if (e->collider) {
      fn(*e->collider, *e->shape, pose, *e);
      continue;
    }
    if (e->body->parts().empty()) continue;
    // A lone part is not wrapped in a compound, so the entry's shape is the part's shape and the
    // body's pose is its pose.
    if (!e->compound) {
      fn(*e->body->parts()[0], *e->shape, pose, *e);
      continue;
    }
    // Child i of the compound belongs to the collider that collider_of gives for i. Child
    // transforms are relative to the body, hence the product of poses.
    auto* compound = static_cast<const btCompoundShape*>(e->shape.get());
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (Collider* c = collider_of(e, i))
        fn(*c, *compound->getChildShape(i), pose * compound->getChildTransform(i), *e);
  }
}

// Projects p on the line and clamps to the ends. With a = (0,0,0), b = (4,0,0) and p = (5,1,0), t
// is 20/16, clamped to 1, which gives b. A segment of no length gives a instead of dividing by
// zero.
btVector3 closest_on_segment(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  btScalar l2 = ab.length2();
  btScalar t = l2 > 0 ? std::clamp((p - a).dot(ab) / l2, btScalar(0), btScalar(1)) : btScalar(0);
  return a + ab * t;
}

// The ends are the centres of the round caps, not the tips: the half height leaves out the radius,
// so callers add the radius to their distance limit.
void capsule_ends(const btCapsuleShape& s, const btTransform& pose, btVector3& a, btVector3& b) {
  btVector3 axis(0, 0, 0);
  axis[s.getUpAxis()] = s.getHalfHeight();
  a = pose * axis;
  b = pose * -axis;
}

// The nearest points of segments p0-p1 and q0-q1 lie this far apart (squared).
btScalar segments_distance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
  btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  // Two segments that are both points keep s = t = 0, which leaves the distance between p0 and q0.
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
  } else if (a <= SIMD_EPSILON) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      btScalar b = d1.dot(d2), den = a * e - b * b;
      // Parallel segments have no unique nearest pair and den near 0, so s starts at 0 and t is
      // solved for it.
      s = den > SIMD_EPSILON ? std::clamp((b * f - c * e) / den, btScalar(0), btScalar(1)) : btScalar(0);
      t = (b * s + f) / e;
      // When t leaves its segment it is pinned to that end and s is solved again for the pinned
      // point. For (0,0,0)-(2,0,0) against (1,3,0)-(1,1,0), s is 0.5 and t is 1.5; t becomes 1, s
      // stays 0.5, and the squared distance is 1.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // The library can also report points that are near but still apart, with a positive distance;
    // only touching or overlapping ones count.
    if (p.getDistance() <= 0) hit = true;
    return 0;
  }
};

bool convex_touch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  // Plain GJK measures only separated shapes; this solver supplies the negative distance once they
  // overlap deeply.
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(&a, &b, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  return out.m_hasResult && out.m_distance <= 0;
}

// Whether segment a-b passes through the box's core (the box less its margin): then the shapes
// overlap whatever their margins. The library's closest-point test would reach the same answer
// only through a costly penetration depth, which a yes or no does not need.
bool segment_in_core(const btVector3& a, const btVector3& b, const btBoxShape& box, const btTransform& pose) {
  btVector3 half = box.getHalfExtentsWithoutMargin();
  // Works in the box's own frame, where its faces are axis-aligned. d keeps its full length, so 0
  // to 1 along it is exactly a to b.
  btVector3 p = pose.invXform(a), d = pose.invXform(b) - p;
  btScalar lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this pair of faces never crosses them, and dividing by d[i] would blow
    // up; it only has to start between them.
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (p[i] < -half[i] || p[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // Keeps the stretch of the segment inside all the face pairs so far. With half 1, p -3 and d
    // 4, this axis allows 0.5 to 1; once the stretch is empty the segment misses.
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// The query shape against any collider shape; `query` is the query as a library object.
bool touches(btCollisionWorld& world, btCollisionObject& query, const btCollisionShape& shape, const btTransform& pose,
             Entry& e) {
  // A convex shape is tested alone at the pose given, which is what lets one child of a compound
  // be tested by itself. The query's own shape must be convex, as the cast is unchecked.
  if (shape.isConvex())
    return convex_touch(*static_cast<const btConvexShape*>(query.getCollisionShape()), query.getWorldTransform(),
                        static_cast<const btConvexShape&>(shape), pose);
  // Other shapes are tested through the entry's whole library object, at that object's pose; shape
  // and pose play no part here.
  AnyContact cb;
  world.contactPairTest(&query, e.object.get(), cb);
  return cb.hit;
}

// The result means something only when handled comes back true; otherwise the caller has to use
// touches. Distances are compared squared to avoid a root, and exact touching counts as a hit.
bool sphere_touch(const btVector3& c, btScalar r, const btCollisionShape& shape, const btTransform& pose,
                  bool& handled) {
  handled = true;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar sum = r + static_cast<const btSphereShape&>(shape).getRadius();
      return (c - pose.getOrigin()).length2() <= sum * sum;
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      btVector3 local = pose.invXform(c);
      // The clamped centre is the box's nearest point. For half extents of 1, a local centre
      // (3,0,0) gives (1,0,0), so a radius of 2 just touches. A centre inside the box clamps to
      // itself, at distance 0.
      btVector3 near(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                     std::clamp(local.z(), -half.z(), half.z()));
      return (local - near).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(shape);
      btVector3 a, b;
      capsule_ends(cap, pose, a, b);
      btScalar sum = r + cap.getRadius();
      return (c - closest_on_segment(c, a, b)).length2() <= sum * sum;
    }
    default:
      handled = false;
      return false;
  }
}

}  // namespace

std::vector<Collider*> Physics::overlap_sphere(glm::vec3 center, float radius, std::uint32_t mask, bool triggers) {
  refresh();
  std::vector<Collider*> out;
  // A negative radius acts as 0, which makes the query a point test.
  btScalar r = std::max(0.0f, radius);
  btVector3 c = bt(center);
  Candidates found(lib_->candidates);
  lib_->broadphase.aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), found);
  std::unique_ptr<btSphereShape> shape;
  std::unique_ptr<btCollisionObject> query;
  each_shape(found.list, [&](Collider& col, const btCollisionShape& s, const btTransform& pose, Entry& e) {
    if (!passes(col, mask, triggers)) return;
    bool handled;
    bool hit = sphere_touch(c, r, s, pose, handled);
    if (!handled) {
      // The library objects are built at the first shape without a hand-written test and reused
      // for later ones, so a query that meets only spheres, boxes and capsules never creates them.
      if (!query) {
        shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        query = std::make_unique<btCollisionObject>();
        query->setCollisionShape(shape.get());
        query->setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
      }
      hit = touches(lib_->world, *query, s, pose, e);
    }
    if (hit) out.push_back(&col);
  });
  return out;
}

std::vector<Collider*> Physics::overlap_capsule(glm::vec3 p0, glm::vec3 p1, float radius, std::uint32_t mask,
                                                bool triggers) {
  glm::vec3 axis = p1 - p0;
  float length = glm::length(axis);
  // Ends that nearly coincide give no direction to turn the capsule to, so a sphere at the
  // midpoint stands in. The negated comparison sends a NaN length this way too.
  if (!(length > kMinExtent)) return overlap_sphere((p0 + p1) * 0.5f, radius, mask, triggers);
  refresh();
  std::vector<Collider*> out;
  btScalar r = std::max(kMinExtent, radius);
  btVector3 a = bt(p0), b = bt(p1), pad(r, r, r);
  Candidates found(lib_->candidates);
  btVector3 lo = a, hi = a;
  lo.setMin(b);
  hi.setMax(b);
  lib_->broadphase.aabbTest(lo - pad, hi + pad, found);
  // The library's capsule height runs between cap centres, as p0 and p1 do: ends at y 0 and 4 with
  // radius 1 cover y -1 to 5.
  btCapsuleShape shape(r, length);
  btCollisionObject query;
  query.setCollisionShape(&shape);
  // The capsule's axis is the library's y: turn y onto the segment.
  btVector3 dir = (b - a) / length;
  btVector3 y(0, 1, 0);
  btVector3 turn_axis = y.cross(dir);
  // When the segment runs along y the cross product vanishes and cannot be normalised: upwards
  // needs no turn, downwards takes a half turn about x.
  btQuaternion turn = turn_axis.length2() > 1e-12f
                          ? btQuaternion(turn_axis.normalized(), y.angle(dir))
                          : (dir.y() > 0 ? btQuaternion::getIdentity() : btQuaternion(btVector3(1, 0, 0), SIMD_PI));
  query.setWorldTransform(btTransform(turn, (a + b) * 0.5f));
  each_shape(found.list, [&](Collider& col, const btCollisionShape& s, const btTransform& pose, Entry& e) {
    if (!passes(col, mask, triggers)) return;
    bool hit;
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      btScalar sum = r + static_cast<const btSphereShape&>(s).getRadius();
      hit = (pose.getOrigin() - closest_on_segment(pose.getOrigin(), a, b)).length2() <= sum * sum;
    } else if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      auto& cap = static_cast<const btCapsuleShape&>(s);
      btVector3 c0, c1;
      capsule_ends(cap, pose, c0, c1);
      btScalar sum = r + cap.getRadius();
      hit = segments_distance2(a, b, c0, c1) <= sum * sum;
    } else if (s.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // Boxes whose bounding sphere the capsule misses are most of what the broadphase hands
      // over; the exact test is left for the rest.
      auto& box = static_cast<const btBoxShape&>(s);
      // Half the box's diagonal plus the capsule's radius: for half extents of 1 and radius 0.5
      // that is about 2.23 from the box's centre.
      btScalar reach = r + box.getHalfExtentsWithMargin().length();
      btVector3 c = pose.getOrigin();
      if ((c - closest_on_segment(c, a, b)).length2() > reach * reach)
        hit = false;
      else
        hit = segment_in_core(a, b, box, pose) || touches(lib_->world, query, s, pose, e);
    } else {
      hit = touches(lib_->world, query, s, pose, e);
    }
    if (hit) out.push_back(&col);
  });
  return out;
}

namespace {

// Works in two modes. Nearest mode shortens the ray at each accepted hit and keeps one result in
// best; collecting mode leaves the ray at full length and stores hits in the order the library
// reports them, which is not sorted by distance.
struct RayHits : btCollisionWorld::RayResultCallback {
  struct Hit {
    Collider* collider;
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
    int triangle;
  };
  RayHits(std::uint32_t mask, bool triggers, bool all) : mask(mask), triggers(triggers), all(all) {
    // Triangles facing away from the ray are passed through, so a ray starting inside a closed
    // mesh does not hit it from within.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    const Entry* e = entry_of(static_cast<btCollisionObject*>(p->m_clientObject));
    if (!e) return false;
    return !e->collider || passes(*e->collider, mask, triggers);  // body parts are checked one by one
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Entry* e = entry_of(r.m_collisionObject);
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // For a compound the library puts the child's number where a mesh puts its triangle.
    Collider* c = collider_of(e, e && e->collider ? 0 : index);
    // The returned fraction tells the library how far to go on looking. Handing back the current
    // one keeps a filtered hit from hiding colliders behind it.
    if (!c || !passes(*c, mask, triggers)) return m_closestHitFraction;
    if (!all && best.collider && r.m_hitFraction >= best.fraction) return m_closestHitFraction;
    btVector3 n =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Only an entry with its own collider keeps the index as a triangle; for a body's parts it may
    // be a child number, so -1 is stored.
    Hit h{c, r.m_collisionObject, r.m_hitFraction, n.normalized(), e->collider ? index : -1};
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
    best = h;
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
  std::uint32_t mask;
  bool triggers, all;
  Hit best{};             // the nearest, when not collecting all
  std::vector<Hit> hits;  // every hit, when collecting all
};

// Expects dir of unit length and the same length the ray was cast with: a fraction of 0.25 on a 40
// unit ray is a distance of 10. The early returns leave uv2 at its default.
void fill(const RayHits::Hit& h, glm::vec3 origin, glm::vec3 dir, float length, RayHit& out) {
  out = RayHit{};
  out.collider = h.collider;
  out.body = h.collider->attached_rigidbody();
  out.distance = h.fraction * length;
  out.point = origin + dir * out.distance;
  out.normal = gl(h.normal);
  out.triangle = h.triangle;
  const Entry* e = entry_of(h.object);
  if (h.triangle < 0 || h.collider->kind() != Collider::Kind::Mesh || !e) return;
  auto& mesh = static_cast<const MeshCollider&>(*h.collider);
  const auto& uv = mesh.uv2();
  // The triangle's vertex numbers index uv directly below, so the two arrays must match in size.
  if (uv.size() != mesh.vertices().size()) return;
  // Both arrays are flat, with three indices per triangle and three floats per vertex: triangle 2
  // starts at index 6.
  const int* tri = &e->mesh_indices[static_cast<std::size_t>(h.triangle) * 3];
  auto corner = [&](int k) {
    const float* v = &e->mesh_vertices[static_cast<std::size_t>(tri[k]) * 3];
    return glm::vec3(v[0], v[1], v[2]);
  };
  glm::vec3 p = gl(h.object->getWorldTransform().invXform(bt(out.point)));
  glm::vec3 a = corner(0), b = corner(1), c = corner(2);
  glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  float d00 = glm::dot(ab, ab), d01 = glm::dot(ab, ac), d11 = glm::dot(ac, ac);
  float d20 = glm::dot(ap, ab), d21 = glm::dot(ap, ac);
  float den = d00 * d11 - d01 * d01;
  // A triangle with no area has no barycentric weights; the negated test also stops NaN.
  if (!(std::abs(den) > 0)) return;
  // v and w weigh corners 1 and 2, and corner 0 gets the rest. With ab = (2,0,0), ac = (0,2,0) and
  // ap = (1,0.5,0), den is 16, v is 0.5, w is 0.25 and corner 0 gets 0.25.
  float v = (d11 * d20 - d01 * d21) / den;
  float w = (d00 * d21 - d01 * d20) / den;
  out.uv2 = uv[tri[0]] * (1 - v - w) + uv[tri[1]] * v + uv[tri[2]] * w;
}

}  // namespace

// The hit is written only when the result is true; on a miss the caller's value stays as it was.
bool Physics::raycast(glm::vec3 origin, glm::vec3 dir, float max_dist, std::uint32_t mask, RayHit& hit, bool triggers) {
  refresh();
  glm::vec3 d = safe_normalize(dir);
  // Refuses a direction that normalises to zero, and a distance that is zero, negative or NaN.
  if (d == glm::vec3(0) || !(max_dist > 0)) return false;
  float length = std::min(max_dist, kMaxRayDistance);
  RayHits cb(mask, triggers, false);
  lib_->world.rayTest(bt(origin), bt(origin + d * length), cb);
  if (!cb.best.collider) return false;
  fill(cb.best, origin, d, length, hit);
  return true;
}

std::vector<RayHit> Physics::raycast_all(glm::vec3 origin, glm::vec3 dir, float max_dist, std::uint32_t mask,
                                         bool triggers) {
  refresh();
  std::vector<RayHit> out;
  glm::vec3 d = safe_normalize(dir);
  if (d == glm::vec3(0) || !(max_dist > 0)) return out;
  float length = std::min(max_dist, kMaxRayDistance);
  RayHits cb(mask, triggers, true);
  lib_->world.rayTest(bt(origin), bt(origin + d * length), cb);
  // Sorting has to come before the filter below, which keeps the first hit it sees of each
  // collider. Hits A 0.2, B 0.5, A 0.7 become A 0.2, B 0.5, still nearest first.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RayHits::Hit& x, const RayHits::Hit& y) { return x.fraction < y.fraction; });
  // A mesh is hit once per triangle crossed; keep its nearest hit only.
  std::vector<RayHits::Hit> nearest;
  for (const auto& h : cb.hits)
    if (std::none_of(nearest.begin(), nearest.end(), [&](const RayHits::Hit& n) { return n.collider == h.collider; }))
      nearest.push_back(h);
  cb.hits = std::move(nearest);
  out.resize(cb.hits.size());
  for (std::size_t i = 0; i < cb.hits.size(); ++i) fill(cb.hits[i], origin, d, length, out[i]);
  return out;
}

}  // namespace eng
