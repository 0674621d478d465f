/*
 * Builds a mesh in the constructor and answers point queries on it through a Detour query object.
 * query_ is set only after each earlier step has succeeded, so ok() and both lookups need to test
 * nothing else.
 */
#include "platform/nav/NavProbe.h"

#include <DetourAlloc.h>

#include <cstring>
#include <vector>

#include "platform/nav/NavBuild.h"

namespace eng {

NavProbe::NavProbe(const NavInput& in, NavSettings settings) {
  if (in.empty()) {
    error_ = "no NavSurface: there is no walkable ground";
    return;
  }
  std::vector<unsigned char> data;
  if (!build_navmesh(in, settings, data, error_)) return;
  mesh_.reset(dtAllocNavMesh());
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!mesh_ || !copy) {
    dtFree(copy);
    error_ = "out of memory";
    return;
  }
  std::memcpy(copy, data.data(), data.size());
  // DT_TILE_FREE_DATA hands the copy to the mesh, which later frees it with dtFree; that is why it
  // comes from dtAlloc. If init fails, the copy still belongs to this code.
  if (dtStatusFailed(mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    error_ = "the mesh data is not a Detour tile";
    return;
  }
  std::unique_ptr<dtNavMeshQuery, QueryFree> q(dtAllocNavMeshQuery());
  if (!q || dtStatusFailed(q->init(mesh_.get(), 512))) {
    error_ = "cannot set up the queries";
    return;
  }
  query_ = std::move(q);
  // Every polygon counts, whichever team it is closed to: walkable is walkable.
  filter_.setIncludeFlags(0xffff);
  filter_.setExcludeFlags(0);
}

bool NavProbe::nearest(glm::vec3 p, float reach, glm::vec3& out) const {
  if (!query_) return false;
  const float ext[3] = {reach, 2.0f, reach};
  dtPolyRef ref = 0;
  float at[3];
  if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter_, &ref, at)) || !ref) return false;
  out = {at[0], at[1], at[2]};
  // The search box is square and can touch a polygon whose nearest point lies farther out, so the
  // distance across is checked again. out is written even when this returns false.
  return glm::distance(glm::vec2(out.x, out.z), glm::vec2(p.x, p.z)) <= reach;
}

bool NavProbe::walkable_at(glm::vec3 p) const {
  if (!query_) return false;
  const float ext[3] = {0.01f, 1.0f, 0.01f};
  dtPolyRef ref = 0;
  float at[3];
  bool over = false;
  if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter_, &ref, at, &over)) || !ref) return false;
  return over;
}

}  // namespace eng
