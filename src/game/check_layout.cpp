#include "game/check_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavInput.h"
#include "platform/nav/NavProbe.h"
#include "platform/nav/NavShapes.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Check.h"

namespace game {

namespace {

using eng::CheckCtx;
using eng::GameObject;
using eng::check::Rule;

constexpr float kAgentOffMesh = 0.5f;    // metres a character may start from the mesh
constexpr float kFootprintInset = 0.3f;  // the mesh's own rounding stays this far inside a footprint
constexpr float kSampleStep = 0.25f;

std::string at(glm::vec3 p) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.2f, %.2f)", p.x, p.z);
  return b;
}

bool active_in_file(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->active_self()) return false;
  return true;
}

// The navigation mesh of the scene the checked component is in, built once per distinct geometry.
struct MeshCache {
  std::uint64_t key = 0;
  std::unique_ptr<eng::NavProbe> probe;

  const eng::NavProbe* of(CheckCtx& c) {
    const eng::Scene* scene = c.object().scene();
    if (!scene || c.in_template()) return nullptr;
    eng::NavInput in = eng::collect_nav_input(scene->roots());
    std::uint64_t k = in.hash({});
    if (!probe || k != key) {
      probe = std::make_unique<eng::NavProbe>(in);
      key = k;
    }
    return probe.get();
  }
};

template <class F>
void each_below(const GameObject& o, F&& f) {
  f(o);
  for (const GameObject* ch : o.children()) each_below(*ch, f);
}

// The solid boxes of a station: non-trigger box colliders on it or below, as world corners.
struct Box {
  const GameObject* owner;
  std::array<glm::vec3, 8> corners;
};

std::vector<Box> solid_boxes(const GameObject& station) {
  std::vector<Box> out;
  each_below(station, [&](const GameObject& o) {
    for (auto& comp : o.components())
      if (auto* b = dynamic_cast<const eng::BoxCollider*>(comp.get()); b && !b->is_trigger()) {
        Box box{&o, {}};
        for (int i = 0; i < 8; ++i) {
          glm::vec3 s((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
          box.corners[i] = glm::vec3(o.transform.world_matrix() * glm::vec4(b->center() + s * b->size(), 1));
        }
        out.push_back(box);
      }
  });
  return out;
}

bool has_solid(const GameObject& station) {
  bool found = false;
  each_below(station, [&](const GameObject& o) {
    for (auto& comp : o.components())
      if (auto* col = dynamic_cast<const eng::Collider*>(comp.get()); col && !col->is_trigger()) found = true;
  });
  return found;
}

bool carves(const GameObject& station) {
  bool found = false;
  each_below(station, [&](const GameObject& o) {
    for (auto& comp : o.components())
      if (auto* n = dynamic_cast<const eng::NavObstacle*>(comp.get()); n && n->team() < 0) found = true;
  });
  return found;
}

// A machine the hero works at from outside: it must stop him and the agents walking round it.
Rule solid_station(std::shared_ptr<MeshCache> cache) {
  return [cache](CheckCtx& c) {
    const GameObject& st = c.object();
    if (!has_solid(st)) c.fault("", "has no solid collider on itself or below: the hero walks into the machine");
    if (!carves(st))
      c.fault("", "has no NavObstacle closed to all on itself or below: the navigation mesh runs through the machine");
    if (!active_in_file(st)) return;
    const eng::NavProbe* probe = cache->of(c);
    if (!probe || !probe->ok()) return;
    for (const Box& b : solid_boxes(st)) {
      // The footprint is the box's top face seen from above (boxes here turn about y only).
      glm::vec3 o = b.corners[0], ex = b.corners[1] - o, ez = b.corners[4] - o;
      float lx = glm::length(ex), lz = glm::length(ez);
      if (lx <= 2 * kFootprintInset || lz <= 2 * kFootprintInset) continue;
      for (float u = kFootprintInset; u <= lx - kFootprintInset + 1e-4f; u += kSampleStep)
        for (float v = kFootprintInset; v <= lz - kFootprintInset + 1e-4f; v += kSampleStep) {
          glm::vec3 p = o + ex * (u / lx) + ez * (v / lz);
          p.y = std::min(b.corners[0].y, b.corners[2].y);
          if (probe->walkable_at(p)) {
            c.fault_at(*b.owner, "footprint", "the navigation mesh is walkable inside the solid box at " + at(p));
            return;
          }
        }
    }
  };
}

// A character's agent joins the crowd where it stands; off the mesh it never moves.
Rule on_mesh(std::shared_ptr<MeshCache> cache) {
  return [cache](CheckCtx& c) {
    if (c.in_template() || !active_in_file(c.object())) return;
    const eng::NavProbe* probe = cache->of(c);
    if (!probe || !probe->ok()) return;
    glm::vec3 p = c.object().transform.position(), q;
    if (!probe->nearest(p, kAgentOffMesh, q))
      c.fault("", "stands at " + at(p) + ", more than " + std::to_string(kAgentOffMesh).substr(0, 3) +
                      " m from the navigation mesh: it would stand still");
  };
}

// Finished buildings travel on with the construction area: each room's group needs its own spot.
Rule groups_apart() {
  return [](CheckCtx& c) {
    const GameObject* area = c.object().child(0);
    if (!area) return;
    std::vector<std::pair<const GameObject*, eng::WorldBox>> groups;
    for (const GameObject* g : area->children()) {
      eng::WorldBox b = eng::world_box(*g);
      if (!b.empty()) groups.emplace_back(g, b);
    }
    constexpr float kTouch = 0.02f;
    for (std::size_t i = 0; i < groups.size(); ++i)
      for (std::size_t j = i + 1; j < groups.size(); ++j) {
        const eng::WorldBox &a = groups[i].second, &b = groups[j].second;
        bool overlap = a.lo.x + kTouch < b.hi.x && b.lo.x + kTouch < a.hi.x && a.lo.z + kTouch < b.hi.z &&
                       b.lo.z + kTouch < a.hi.z && a.lo.y + kTouch < b.hi.y && b.lo.y + kTouch < a.hi.y;
        if (overlap)
          c.fault_at(
              *groups[j].first, "bounds",
              "overlaps the detail group " + groups[i].first->path() + ": the buildings stand inside each other");
      }
  };
}

}  // namespace

void register_layout_checks(eng::Registry& reg) {
  auto cache = std::make_shared<MeshCache>();
  for (const char* kind : {"Fact", "Printer_X", "Kran"}) reg.checks.push_back({kind, solid_station(cache)});
  for (const char* kind : {"Unit", "NavAgent"}) reg.checks.push_back({kind, on_mesh(cache)});
  reg.checks.push_back({"LEVEL", groups_apart()});
}

}  // namespace game
