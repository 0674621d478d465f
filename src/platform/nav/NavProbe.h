#pragma once
// NavProbe: a navigation mesh built once from a NavInput for questions about a level's layout
// (the scene check): is there walkable ground at a point, how far is the nearest ground. No
// crowd and no agents; one build per probe.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/nav/NavInput.h"

namespace eng {

class NavProbe {
 public:
  // Builds the mesh; on failure ok() is false and error() says which step failed.
  explicit NavProbe(const NavInput& in, NavSettings settings = {});

  bool ok() const { return query_ != nullptr; }
  const std::string& error() const { return error_; }
  // The nearest point of the walkable mesh within `reach` metres across and 2 m up or down.
  bool nearest(glm::vec3 p, float reach, glm::vec3& out) const;
  // True when p lies over a walkable polygon (seen from above, within 1 m of its height).
  bool walkable_at(glm::vec3 p) const;

 private:
  struct MeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  dtQueryFilter filter_;
  std::string error_;
};

}  // namespace eng
