#pragma once
// The input of a navigation mesh build: walkable triangles in world space, obstacle footprints,
// and the agent size the mesh is made for. collect_nav_input reads them from the active
// NavSurface and NavObstacle components of the loaded scenes; hash() keys the mesh cache, so two
// levels with the same geometry and settings share one mesh. Nothing here fails.
#include <cstdint>
#include <vector>

namespace eng {

class World;

struct NavSettings {
  float cell_size = 0.25f;    // metres per voxel across; the agent radius is two of them
  float cell_height = 0.1f;   // metres per voxel up
  float agent_radius = 0.5f;  // as NavAgent's default: walls stay this far from agents' centres
  float agent_height = 2.0f;
  float max_climb = 0.4f;
  float max_slope = 45.0f;  // degrees
};

// Area types and polygon flags. Team t's closed ground is area kAreaTeam0 + t, flagged
// kFlagTeam0 << t; the team's query filter excludes that flag.
inline constexpr unsigned char kAreaGround = 1;
inline constexpr unsigned char kAreaTeam0 = 2;
inline constexpr unsigned short kFlagWalk = 1;
inline constexpr unsigned short kFlagTeam0 = 2;

// An obstacle's footprint on the ground: a convex polygon in x/z between two heights.
struct NavZone {
  std::vector<float> verts;  // x, y, z per corner, counter-clockwise; Recast reads only x and z
  int count() const { return static_cast<int>(verts.size() / 3); }
  float ymin = 0, ymax = 0;
  int team = -1;
};

struct NavInput {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indexes per triangle, counter-clockwise seen from outside
  std::vector<NavZone> zones;
  bool empty() const { return tris.empty(); }
  std::uint64_t hash(const NavSettings& s) const;
};

NavInput collect_nav_input(const World& world);
// The same from the trees under `roots`, read by their own active flags: for scenes that are
// built but not woken (the scene check).
class GameObject;
NavInput collect_nav_input(const std::vector<GameObject*>& roots);

}  // namespace eng
