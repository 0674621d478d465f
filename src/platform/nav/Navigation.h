#pragma once
// Navigation: the navigation mesh of the loaded level and the crowd of NavAgents on it.
//
// When a scene has loaded, the mesh is built with Recast from the active NavSurface and
// NavObstacle components (see NavShapes.h), or taken from the cache when the same geometry was
// built before (NavCache). Each navigate() moment updates the DetourCrowd and writes agent
// positions, and turns, into their objects' transforms.
//
// Nothing here throws: a build that fails, an agent placed off the mesh or a full crowd each
// give one log line naming the level or the object; the agents concerned then stand still.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Module.h"
#include "platform/nav/NavCache.h"
#include "platform/nav/NavInput.h"
#include "platform/nav/NavShapes.h"

namespace eng {

class NavAgent;

class Navigation : public Module {
 public:
  // The crowd starts with room for kMaxAgents and doubles, up to kCrowdLimit, when a scene has
  // more: every agent of the scene moves, and the crowd's cost follows the agents it holds.
  static constexpr int kMaxAgents = 256;
  static constexpr int kCrowdLimit = 8192;
  static constexpr float kMaxAgentRadius = 2.0f;
  static constexpr int kQueryNodes = 2048;
  static constexpr int kMaxPathPolys = 256;
  static constexpr float kArriveDistance = 0.05f;  // closer than this counts as there
  static constexpr float kTurnMinSpeed = 0.1f;     // slower agents keep their heading
  // A transform moved from code (or by physics) up to kNudgeDistance slides the agent along the
  // mesh, keeping its path and speed; further is a warp.
  static constexpr float kMovedDistance = 0.001f;
  static constexpr float kNudgeDistance = 1.0f;

  enum class Source { None, Built, Memory, Disk };

  // `cache_dir` keeps built meshes on disk for later runs; empty keeps them in memory only.
  explicit Navigation(World& world, std::string cache_dir = "", NavSettings settings = {});
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  const char* name() const override { return "navigation"; }
  void scene_loaded() override { rebuild(); }
  void navigate(float dt) override;
  void add_dump_extras(std::vector<DumpExtra>& out) override;

  // Reads the level geometry again; builds, or takes from the cache, when it changed. Returns
  // whether a mesh exists afterwards.
  bool rebuild();
  void clear();  // drops the mesh; agents stay registered and rejoin at the next build
  bool has_mesh() const { return mesh_ != nullptr; }
  Source source() const { return source_; }
  double build_ms() const { return build_ms_; }
  const NavSettings& settings() const { return settings_; }
  NavCache& cache() { return cache_; }

  // The nearest point of the mesh open to `team` within a few metres of p.
  bool nearest_point(glm::vec3 p, glm::vec3& out, int team = -1) const;
  // The corners of the path open to `team`, start and end included; false when either end is
  // off the mesh. A partial path (the end cannot be reached) ends as near as it gets.
  bool find_path(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners, int team = -1) const;

  std::size_t agent_count() const { return agents_.size(); }
  // The library objects, for benchmarks and checks that compare with bare Detour.
  dtNavMesh* mesh() const { return mesh_.get(); }
  dtCrowd* crowd() const { return crowd_.get(); }
  static int filter_index(int team) { return team + 1; }

 private:
  friend class NavAgent;
  struct MeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };

  void add(NavAgent& a);
  void remove(NavAgent& a);
  void join(NavAgent& a);
  void leave(NavAgent& a);
  bool load(const std::vector<unsigned char>& data, std::string& error);
  bool make_crowd();
  bool grow_crowd();  // a crowd twice the size, every agent joined again; false at the limit
  bool request_target(NavAgent& a, bool from_scene);
  void stop(NavAgent& a, bool brake);
  bool warp(NavAgent& a, glm::vec3 p);
  void nudge(NavAgent& a, glm::vec3 p);
  glm::vec3 velocity(const NavAgent& a) const;
  float remaining(const NavAgent& a) const;
  bool on_mesh(const NavAgent& a) const;
  static dtCrowdAgentParams params(const NavAgent& a);
  void push_params(NavAgent& a);
  void follow(NavAgent& a, float dt);
  void place(NavAgent& a, glm::vec3 p, const glm::quat* rot);
  std::string where() const;

  World& world_;
  NavSettings settings_;
  NavCache cache_;
  std::unique_ptr<dtNavMesh, MeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  std::array<dtQueryFilter, kMaxTeams + 1> filters_;
  std::uint64_t key_ = 0;
  Source source_ = Source::None;
  double build_ms_ = 0;
  std::vector<NavAgent*> agents_;
  int crowd_size_ = kMaxAgents;
};

void register_nav_types(Registry& reg);

}  // namespace eng
