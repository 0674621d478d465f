/*
 * Builds one packed Detour tile from ground triangles and zones. The ground is voxelised,
 * filtered, compacted, split into regions, traced into contours and turned into polygons with a
 * finer height mesh; each stage reads the one before, so the order is fixed. Zones with a negative
 * team cut holes before the erosion, and team zones repaint what is left after it. A failing stage
 * sets `error` and returns false with `out` empty, while the Owner objects free the intermediate
 * data.
 */
#include "platform/nav/NavBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace eng {

namespace {

// Detour takes at most 6 vertices per polygon.
constexpr int kVertsPerPoly = 6;
constexpr float kEdgeMaxLength = 12.0f;  // metres
constexpr float kEdgeMaxError = 1.3f;    // voxels
constexpr int kMinRegionSide = 4;        // voxels; smaller islands are dropped
// Also in voxels: regions under 20 x 20 = 400 cells are merged into a neighbour where possible.
constexpr int kMergeRegionSide = 20;
constexpr float kDetailSampleCells = 6.0f;
constexpr int kMaxZoneVerts = 32;  // a box footprint has at most 6, widened ones more

// Frees a Recast object on every way out of the build, early returns included. An Owner must not
// be copied, or both copies would free the same pointer.
template <class T, void (*Free)(T*)>
struct Owner {
  T* p;
  ~Owner() { Free(p); }
  T* operator->() const { return p; }
  operator T*() const { return p; }
};

}  // namespace

bool build_navmesh(const NavInput& in, const NavSettings& s, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  if (in.empty()) {
    error = "no walkable ground (no NavSurface)";
    return false;
  }
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope;
  // Each rounding takes the stricter side: with cells 0.2 high, a height of 1.9 becomes 10 voxels
  // (9.5 up) and a climb of 0.5 becomes 2 (2.5 down). The radius rounds up, so the margin to walls
  // is never less than asked.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
  cfg.maxEdgeLen = static_cast<int>(kEdgeMaxLength / s.cell_size);
  cfg.maxSimplificationError = kEdgeMaxError;
  cfg.minRegionArea = kMinRegionSide * kMinRegionSide;
  cfg.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = kDetailSampleCells * s.cell_size;
  cfg.detailSampleMaxError = s.cell_height;

  const int nv = static_cast<int>(in.verts.size() / 3);
  const int nt = static_cast<int>(in.tris.size() / 3);
  // The bounds come from the ground alone; a zone reaching past it does not enlarge the grid.
  rcCalcBounds(in.verts.data(), nv, cfg.bmin, cfg.bmax);
  // A hair below the lowest ground, so ground that lies on the voxel grid rounds the same way
  // whatever the float error (see the lowering at the end).
  cfg.bmin[1] -= s.cell_height * 1e-3f;
  cfg.bmax[1] += s.agent_height;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  Owner<rcHeightfield, rcFreeHeightField> hf{rcAllocHeightfield()};
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error =
        "cannot make the height field (" + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)";
    return false;
  }
  // Zero is Recast's null area. The marking below only sets triangles within the slope limit, so
  // the steep ones keep this zero and stay unwalkable.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nv, in.tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, in.verts.data(), nv, in.tris.data(), areas.data(), nt, *hf, cfg.walkableClimb)) {
    error = "rasterising the ground failed";
    return false;
  }
  // This filter makes low steps walkable again, so it has to run before the ledge filter, whose
  // verdicts it would otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  Owner<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    error = "compacting the height field failed";
    return false;
  }
  // Zones reach down by the climb so ground that the box stands on is caught.
  const float reach = s.max_climb + s.cell_height;
  // Holes are cut before the erosion, so it keeps the agent's radius clear of them just as it does
  // at the ground's outer edge.
  for (const NavZone& z : in.zones)
    if (z.team < 0) rcMarkConvexPolyArea(&ctx, z.verts.data(), z.count(), z.ymin - reach, z.ymax, RC_NULL_AREA, *chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    error = "eroding by the agent radius failed";
    return false;
  }
  for (const NavZone& z : in.zones) {
    if (z.team < 0) continue;
    float wide[kMaxZoneVerts * 3];
    // The zone is widened by the agent's radius because paths are for the agent's centre, and its
    // body already overlaps the box from that far away. Only cells still walkable are painted, so
    // eroded ground does not come back. Where team zones overlap, the later one wins.
    int n = rcOffsetPoly(z.verts.data(), z.count(), s.agent_radius, wide, kMaxZoneVerts);
    // rcOffsetPoly returns 0 when the result does not fit the buffer; the footprint is then used
    // unwidened.
    const float* v = n >= 3 ? wide : z.verts.data();
    if (n < 3) n = z.count();
    rcMarkConvexPolyArea(&ctx, v, n, z.ymin - reach, z.ymax, static_cast<unsigned char>(kAreaTeam0 + z.team), *chf);
  }

  // Region building floods along the distance field, so that must exist first. The 0 is the border
  // size: a single tile has no neighbours to overlap.
  if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "building regions failed";
    return false;
  }
  Owner<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "tracing contours failed";
    return false;
  }
  Owner<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "building polygons failed";
    return false;
  }
  Owner<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "building the detail mesh failed";
    return false;
  }
  // Recast does not count an empty result as a failure, so it is caught here with a reason that
  // helps whoever made the level.
  if (pmesh->npolys == 0) {
    error = "no walkable polygons (the ground is too small, too steep or covered by obstacles)";
    return false;
  }
  // Vertex indices are 16 bits wide and 0xffff marks an unused corner.
  if (pmesh->nverts >= 0xffff) {
    error = "too many vertices for one tile (" + std::to_string(pmesh->nverts) + ")";
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    unsigned char& a = pmesh->areas[i];
    // Recast's own walkable id is replaced before the flags are worked out from `a`. A polygon of
    // team 2 then gets kFlagWalk together with kFlagTeam0 << 2, while plain ground gets kFlagWalk
    // alone.
    if (a == RC_WALKABLE_AREA) a = kAreaGround;
    pmesh->flags[i] =
        a >= kAreaTeam0 ? static_cast<unsigned short>(kFlagWalk | (kFlagTeam0 << (a - kAreaTeam0))) : kFlagWalk;
  }

  // Recast puts a flat floor one voxel above where it is (the top of the voxel it falls in);
  // lowering the mesh by a voxel puts agents' feet back on the ground.
  std::vector<float> detail(dmesh->verts, dmesh->verts + dmesh->nverts * 3);
  // Detail vertices hold heights in world units, so each is lowered by itself, in a copy.
  for (int i = 0; i < dmesh->nverts; ++i) detail[i * 3 + 1] -= cfg.ch;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = detail.data();
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.max_climb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  // Polygon vertices are voxel counts from bmin, so moving the bounds down lowers them all and
  // keeps them level with the detail vertices.
  p.bmin[1] -= cfg.ch;
  p.bmax[1] -= cfg.ch;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "packing the navigation mesh failed";
    return false;
  }
  // Detour allocated the buffer, so it goes back through dtFree once the bytes are copied to the
  // caller's vector.
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace eng
