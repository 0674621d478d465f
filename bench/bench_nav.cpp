// Navigation costs: a crowd of 100 agents through our layer against bare dtCrowd::update on the
// same mesh in the same run, and building the mesh of a five-room level, fresh and from the caches.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kAgents = 100;
constexpr double kTargetRatio = 1.3;  // our layer costs at most 30 % over bare Detour

// Splices `comp` in as raw JSON and escapes nothing, so callers pass finished component objects
// and plain names.
std::string object(const std::string& name, glm::vec3 p, const std::string& comp) {
  std::ostringstream s;
  s << "{\"name\": \"" << name << "\", \"position\": [" << p.x << ", " << p.y << ", " << p.z << "], \"components\": ["
    << comp << "]}";
  return s.str();
}

std::string box(glm::vec3 size) {
  std::ostringstream s;
  s << "{\"type\": \"NavObstacle\", \"size\": [" << size.x << ", " << size.y << ", " << size.z << "]}";
  return s.str();
}

// Five 16 m rooms in a row joined by 3 m doors, walls all round, a few crates in each.
std::string five_rooms() {
  std::vector<std::string> objs;
  // A step of 18 leaves a 2 m gap between 16 m rooms: room 0 ends at x = 8 and room 1 starts at
  // 10. The door surface, centred on 9 and 2.2 wide, runs from 7.9 to 10.1 and so overlaps both
  // floors by 0.1, joining them.
  const float room = 16, step = 18;
  for (int r = 0; r < 5; ++r) {
    float cx = r * step;
    std::string n = "Room" + std::to_string(r);
    objs.push_back(object(n, {cx, 0, 0}, "{\"type\": \"NavSurface\", \"size\": [16, 0, 16]}"));
    // The wall is 1 m thick and starts at the floor's edge (z from 8 to 9). At 18 m wide it
    // reaches half-way across each gap, so the walls of neighbouring rooms meet.
    objs.push_back(object(n + "N", {cx, 1, room / 2 + 0.5f}, box({room + 2, 2, 1})));
    objs.push_back(object(n + "S", {cx, 1, -room / 2 - 0.5f}, box({room + 2, 2, 1})));
    for (int c = 0; c < 4; ++c)
      objs.push_back(object(n + "Crate" + std::to_string(c), {cx - 4 + (c % 2) * 8, 0.5f, -4 + (c / 2) * 8},
                            box({1.5f, 1, 1.5f})));
    if (r < 4) {
      objs.push_back(object(n + "Door", {cx + step / 2, 0, 0}, "{\"type\": \"NavSurface\", \"size\": [2.2, 0, 3]}"));
      // Fills the gap beside the door: centred on z = 5.25 and 7.5 long, it covers 1.5 to 9. With
      // its mirror image below, that leaves the 3 m opening from -1.5 to 1.5.
      objs.push_back(object(n + "EN", {cx + step / 2, 1, 5.25f}, box({2, 2, 7.5f})));
      objs.push_back(object(n + "ES", {cx + step / 2, 1, -5.25f}, box({2, 2, 7.5f})));
    }
  }
  std::string s = "{\"objects\": [";
  for (std::size_t i = 0; i < objs.size(); ++i) s += (i ? ",\n" : "") + objs[i];
  return s + "]}";
}

// A 40 m square with a grid of crates and 100 agents.
std::string crowd_field() {
  std::vector<std::string> objs{object("Ground", {0, 0, 0}, "{\"type\": \"NavSurface\", \"size\": [40, 0, 40]}")};
  for (int i = 0; i < 16; ++i)
    objs.push_back(
        object("Crate" + std::to_string(i), {-15 + (i % 4) * 10.0f, 0.5f, -15 + (i / 4) * 10.0f}, box({3, 1, 3})));
  for (int i = 0; i < kAgents; ++i)
    objs.push_back(object("Agent" + std::to_string(i), {-18 + (i % 10) * 4.0f, 0, -18 + (i / 10) * 4.0f},
                          "{\"type\": \"NavAgent\", \"stopping_distance\": 0.5}"));
  std::string s = "{\"objects\": [";
  for (std::size_t i = 0; i < objs.size(); ++i) s += (i ? ",\n" : "") + objs[i];
  return s + "]}";
}

std::string write_temp(const std::string& name, const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // caller loads the path.
  std::ofstream(path) << text;
  return path;
}

// Steps a linear congruential generator held in the caller's seed, so equal seeds give equal
// target sequences. The low 8 bits are dropped because they repeat soonest; the rest maps to -18
// up to 17.99 on each axis, inside the 40 m ground.
glm::vec3 target(unsigned& seed) {
  seed = seed * 1664525u + 1013904223u;
  float x = static_cast<float>((seed >> 8) % 3600) / 100.0f - 18;
  seed = seed * 1664525u + 1013904223u;
  float z = static_cast<float>((seed >> 8) % 3600) / 100.0f - 18;
  return {x, 0, z};
}

void BM_Crowd100AgentsOursVsBareDetour(benchmark::State& state) {
  World w;
  register_nav_types(w.registry);
  Navigation nav(w);
  w.nav = &nav;
  w.load_scene_file(write_temp("bench-crowd.json", crowd_field()));
  // Must come before the bare crowd is set up, which borrows this mesh and copies the filter of
  // our crowd.
  nav.rebuild();
  std::vector<NavAgent*> agents;
  for (int i = 0; i < kAgents; ++i) agents.push_back(w.find_path("Agent" + std::to_string(i))->find<NavAgent>());

  // The same agents, parameters and targets in a crowd of their own on the same mesh.
  dtCrowd* bare = dtAllocCrowd();
  bare->init(Navigation::kMaxAgents, Navigation::kMaxAgentRadius, nav.mesh());
  *bare->getEditableFilter(0) = *nav.crowd()->getFilter(0);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(nav.mesh(), Navigation::kQueryNodes);
  const float ext[3] = {2, 4, 2};
  std::vector<int> ids;
  std::vector<glm::vec3> goals(kAgents);
  // Both sides start from the same seed and so get the same first goals. Later draws follow each
  // crowd's own arrivals, so the moments of re-aiming may differ.
  unsigned seed_ours = 7, seed_bare = 7;
  // Snaps the goal to the mesh, as requestMoveTarget wants a polygon and a point on it. The
  // snapped point is kept in `goals` for the arrival test. ids[i] must exist already, hence
  // addAgent before the first call.
  auto aim_bare = [&](int i, glm::vec3 g) {
    dtPolyRef ref;
    float p[3];
    query->findNearestPoly(&g.x, ext, bare->getFilter(0), &ref, p);
    bare->requestMoveTarget(ids[i], ref, p);
    goals[i] = glm::vec3(p[0], p[1], p[2]);
  };
  for (int i = 0; i < kAgents; ++i) {
    glm::vec3 p = agents[i]->transform().position();
    // Agent 0 can stand for all, since crowd_field() gives every agent the same component
    // settings.
    const dtCrowdAgentParams& prm = nav.crowd()->getAgent(0)->params;
    ids.push_back(bare->addAgent(&p.x, &prm));
    agents[i]->set_destination(target(seed_ours));
    aim_bare(i, target(seed_bare));
  }
  double ours = 0, lib = 0;
  long frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    nav.navigate(kDt);
    auto t1 = std::chrono::steady_clock::now();
    // Timed right after our own update in the same iteration, so slow spells of the machine tend
    // to hit both sides and the ratio stays steady.
    bare->update(kDt, nullptr);
    auto t2 = std::chrono::steady_clock::now();
    double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    ours += a;
    lib += b;
    ++frames;
    // Only our layer's time is reported as the iteration's; the bare update shows up in the
    // counters, and the re-aiming below is in neither.
    state.SetIterationTime(a);
    for (int i = 0; i < kAgents; ++i) {
      if (agents[i]->has_arrived()) agents[i]->set_destination(target(seed_ours));
      const dtCrowdAgent* ag = bare->getAgent(ids[i]);
      // The 0.5 matches the agents' stopping_distance, so both crowds are sent on at a like
      // distance and keep moving.
      if (glm::distance(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]), goals[i]) < 0.5f)
        aim_bare(i, target(seed_bare));
    }
  }
  state.counters["ours_ms"] = ours / static_cast<double>(frames) * 1e3;
  state.counters["bare_ms"] = lib / static_cast<double>(frames) * 1e3;
  // Total over total, so the frame count cancels out: 2.6 s against 2.0 s gives 1.3, just at the
  // target.
  state.counters["ratio"] = ours / lib;
  state.counters["target_ratio"] = kTargetRatio;
  // Both were made by Detour's allocators and need its matching free calls, here while `nav` still
  // holds the mesh they point to.
  dtFreeNavMeshQuery(query);
  dtFreeCrowd(bare);
}
// Manual time is what makes SetIterationTime count. The fixed 3000 iterations simulate 50 s of
// walking at 60 frames a second.
BENCHMARK(BM_Crowd100AgentsOursVsBareDetour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

// `w` is declared before `nav` so that the navigation, which was given the world, is destroyed
// first.
struct Level {
  World w;
  std::unique_ptr<Navigation> nav;
  explicit Level(const std::string& cache_dir) {
    register_nav_types(w.registry);
    nav = std::make_unique<Navigation>(w, cache_dir);
    w.nav = nav.get();
    w.load_scene_file(write_temp("bench-rooms.json", five_rooms()));
  }
};

void BM_NavmeshBuildFiveRooms(benchmark::State& state) {
  Level l("");
  for (auto _ : state) {
    // Both must go: the cached copy and the current mesh. The source check then turns any
    // iteration that did not really build into an error instead of a misleadingly short time.
    l.nav->cache().clear_memory();
    l.nav->clear();
    if (!l.nav->rebuild() || l.nav->source() != Navigation::Source::Built) state.SkipWithError("no mesh built");
  }
}
BENCHMARK(BM_NavmeshBuildFiveRooms)->Unit(benchmark::kMillisecond);

void BM_NavmeshFiveRoomsFromMemoryCache(benchmark::State& state) {
  Level l("");
  // Fills the memory cache off the clock; the loop then drops only the current mesh, leaving the
  // cached one to be found.
  l.nav->rebuild();
  for (auto _ : state) {
    l.nav->clear();
    if (!l.nav->rebuild() || l.nav->source() != Navigation::Source::Memory) state.SkipWithError("not from memory");
  }
}
BENCHMARK(BM_NavmeshFiveRoomsFromMemoryCache)->Unit(benchmark::kMillisecond);

void BM_NavmeshFiveRoomsFromDiskCache(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "bench-navcache").string();
  // Clears what an earlier run may have left, so the rebuild below writes the entry that the loop
  // reads.
  std::filesystem::remove_all(dir);
  Level l(dir);
  l.nav->rebuild();
  for (auto _ : state) {
    // With the memory copy gone, the rebuild has to fall back on the disk, which the source check
    // confirms.
    l.nav->cache().clear_memory();
    l.nav->clear();
    if (!l.nav->rebuild() || l.nav->source() != Navigation::Source::Disk) state.SkipWithError("not from disk");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavmeshFiveRoomsFromDiskCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
