// Costs of the physics service: a busy step with overlap queries, rays on a large mesh, and our
// frame against the bare library doing the same work on the same bodies in the same run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

using namespace eng;

namespace {

constexpr double kTargetRatio = 1.3;  // our layer costs at most 30 % over the bare library
constexpr int kBodies = 300;
constexpr int kTriggers = 200;
constexpr int kOverlaps = 100;
constexpr float kOverlapRadius = 2;
constexpr int kRays = 1000;
constexpr int kGrid = 100;  // cells a side: 2 triangles each, 20,000 in all

// The World goes last, so its objects leave a live physics service.
struct Scene {
  World world;
  // Built from world, so it has to be declared after it: members are initialised in declaration
  // order.
  Physics physics{world};
  std::vector<glm::vec3> probes;
  Scene() {
    world.physics = &physics;
    register_physics_types(world.registry);
  }
};

// 300 boxes on a floor (kept awake so every step does the full work) among 200 trigger spheres.
void build_busy(Scene& s) {
  World& w = s.world;
  GameObject* ground = w.create("Ground");
  // The ground is 1 thick, so a centre at -0.5 puts its top at y = 0.
  ground->transform.set_position({0, -0.5f, 0});
  ground->add<BoxCollider>()->set_size({60, 1, 60});
  for (int i = 0; i < kBodies; ++i) {
    GameObject* o = w.create("Box" + std::to_string(i));
    // Three layers of 100 boxes, each 20 by 5. Box 137 has column 17, row 1 and layer 1, so it
    // starts at x = 10.5, y = 1.7, z = -2.5. The vertical spacing of 1.2 lets the upper layers
    // drop a little.
    o->transform.set_position({(i % 20) * 1.5f - 15, 0.5f + (i / 100) * 1.2f, ((i / 20) % 5) * 1.5f - 4});
    o->add<BoxCollider>();
    o->add<Rigidbody>();
  }
  for (int i = 0; i < kTriggers; ++i) {
    GameObject* o = w.create("Zone" + std::to_string(i));
    o->transform.set_position({w.random.range(-25, 25), 0.5f, w.random.range(-25, 25)});
    auto* c = o->add<SphereCollider>();
    c->set_trigger(true);
  }
  for (int i = 0; i < kOverlaps; ++i) s.probes.push_back({w.random.range(-20, 20), 0.5f, w.random.range(-10, 10)});
  // The step goes before the loop below, which can only change bodies the Bullet world already
  // holds.
  s.physics.fixed_step(Time::kFixedStep);
  btDiscreteDynamicsWorld& bw = s.physics.bullet();
  // The upcast gives null for collision objects that are not rigid bodies, and static and
  // kinematic bodies are passed over, so just the moving boxes are kept awake.
  for (int i = 0; i < bw.getNumCollisionObjects(); ++i)
    if (auto* rb = btRigidBody::upcast(bw.getCollisionObjectArray()[i]); rb && !rb->isStaticOrKinematicObject())
      rb->forceActivationState(DISABLE_DEACTIVATION);
  // Lets the boxes fall and settle, so the timed frames begin with resting contacts and not with
  // the drop.
  for (int i = 0; i < 100; ++i) s.physics.fixed_step(Time::kFixedStep);
}

// One physics step followed by an overlap query at each probe. The sum of hits is returned so that
// it can be compared with the bare version's.
std::size_t our_frame(Scene& s) {
  s.physics.fixed_step(Time::kFixedStep);
  std::size_t found = 0;
  for (glm::vec3 p : s.probes) found += s.physics.overlap_sphere(p, kOverlapRadius).size();
  return found;
}

// Collects the distinct objects touching the query. Bullet calls back for each contact point, and
// one pair can have several, so an object is added only when the search does not find it, which it
// signals by returning the array's size. Points with a positive distance are near misses and are
// left out.
struct BareHits : btCollisionWorld::ContactResultCallback {
  btAlignedObjectArray<const btCollisionObject*> hits;
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // The query may come as either side of the pair, so the other side has to be picked by
    // comparison.
    const btCollisionObject* other =
        a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
    if (p.getDistance() <= 0 && hits.findLinearSearch(other) == hits.size()) hits.push_back(other);
    return 0;
  }
  const btCollisionObject* query = nullptr;
};

// Does the work of our_frame with direct Bullet calls. The query object is not added to the world;
// it is moved to each probe in turn and handed to contactTest.
std::size_t bare_frame(Scene& s, btCollisionObject& query) {
  btDiscreteDynamicsWorld& bw = s.physics.bullet();
  // With zero substeps Bullet advances by exactly the given time in one step, with no accumulator
  // or interpolation.
  bw.stepSimulation(Time::kFixedStep, 0);
  std::size_t found = 0;
  for (glm::vec3 p : s.probes) {
    // A new callback for each probe starts with an empty list, so an object near two probes counts
    // for both.
    BareHits cb;
    cb.query = &query;
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    bw.contactTest(&query, cb);
    found += static_cast<std::size_t>(cb.hits.size());
  }
  return found;
}

void BM_Step300Bodies200Triggers100Overlaps(benchmark::State& state) {
  Scene s;
  build_busy(s);
  std::size_t found = 0;
  for (auto _ : state) found = our_frame(s);
  state.counters["overlap_hits"] = static_cast<double>(found);
}
BENCHMARK(BM_Step300Bodies200Triggers100Overlaps)->Unit(benchmark::kMillisecond);

// Makes a rolling height field, centred on the origin and reaching 50 each way with heights within
// -1 to 1, and the ray origins above it.
void build_terrain(Scene& s, std::vector<glm::vec3>& origins) {
  World& w = s.world;
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;
  for (int z = 0; z <= kGrid; ++z)
    for (int x = 0; x <= kGrid; ++x)
      vertices.push_back({x - kGrid * 0.5f, std::sin(x * 0.3f) * std::cos(z * 0.2f), z - kGrid * 0.5f});
  for (int z = 0; z < kGrid; ++z)
    for (int x = 0; x < kGrid; ++x) {
      // A row holds kGrid + 1 = 101 vertices, so the cell at x = 2, z = 1 has a = 103, b = 104, c
      // = 204 and d = 205. Its two triangles share the diagonal from a to d.
      int a = z * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
      indices.insert(indices.end(), {a, c, d, a, d, b});
    }
  w.create("Terrain")->add<MeshCollider>()->set_mesh(vertices, indices);
  // Rays start at height 10 and go 20 down, to -10, and the origins keep 2 inside the mesh's edge,
  // so each has terrain below it.
  for (int i = 0; i < kRays; ++i) origins.push_back({w.random.range(-48, 48), 10, w.random.range(-48, 48)});
  s.physics.fixed_step(Time::kFixedStep);
}

void BM_1000RaysOn20kTriangleMesh(benchmark::State& state) {
  Scene s;
  std::vector<glm::vec3> origins;
  build_terrain(s, origins);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RayHit hit;
    for (glm::vec3 o : origins) hits += s.physics.raycast(o, {0, -1, 0}, 20, kDefaultRaycastLayers, hit);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_1000RaysOn20kTriangleMesh)->Unit(benchmark::kMillisecond);

// The same rays through the library alone, for reference.
void BM_1000RaysOn20kTriangleMeshBareLibrary(benchmark::State& state) {
  Scene s;
  std::vector<glm::vec3> origins;
  build_terrain(s, origins);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (glm::vec3 o : origins) {
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20, o.z);
      // The callback remembers the closest hit so far, so each ray needs its own.
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      s.physics.bullet().rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_1000RaysOn20kTriangleMeshBareLibrary)->Unit(benchmark::kMillisecond);

// Both frames run on the same bodies, one after the other in each iteration.
void BM_OurFrameOverBareLibrary(benchmark::State& state) {
  Scene s;
  build_busy(s);
  btSphereShape sphere(kOverlapRadius);
  btCollisionObject query;
  // The object keeps a pointer to the shape, so sphere has to outlive its use.
  query.setCollisionShape(&sphere);
  using clock = std::chrono::steady_clock;
  double ours = 0, bare = 0;
  std::size_t ours_found = 0, bare_found = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    // Each iteration advances the shared world twice, once per side. The two therefore query
    // slightly different moments, and their hit counts need not agree exactly.
    ours_found = our_frame(s);
    auto t1 = clock::now();
    bare_found = bare_frame(s, query);
    auto t2 = clock::now();
    ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
    bare += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n;
  state.counters["bare_ms"] = bare / n;
  // Guards the division should the bare time come out as zero.
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
  state.counters["target_ratio"] = kTargetRatio;
  state.counters["ours_hits"] = static_cast<double>(ours_found);
  state.counters["bare_hits"] = static_cast<double>(bare_found);
}
BENCHMARK(BM_OurFrameOverBareLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
