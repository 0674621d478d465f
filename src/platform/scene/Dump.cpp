/*
 * Turns live objects into JSON by walking their components and calling the write function
 * registered for each field, then lets the extras add to or replace what was written.
 */
#include "platform/scene/Dump.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/World.h"

namespace eng {

json dump_object(const GameObject& o, const std::vector<DumpExtra>& extras) {
  json e;
  e["scene"] = o.scene() ? o.scene()->name : "";
  e["path"] = o.path();
  e["active"] = o.active_self();
  e["active_in_hierarchy"] = o.active_in_hierarchy();
  e["layer"] = o.layer();
  glm::vec3 p = o.transform.position();
  e["position"] = {p.x, p.y, p.z};
  json comps = json::object();
  std::unordered_map<std::string, int> seen;
  for (auto& c : o.components()) {
    // Skipped before counting, so a destroyed component takes no number from the ones that stay.
    if (c->destroyed()) continue;
    const TypeInfo* t = c->type();
    // A component without type information still appears, under "?", but without registered
    // fields.
    std::string key = t ? t->name : "?";
    int n = seen[key]++;
    if (n) key += "#" + std::to_string(n);
    json fields = json::object();
    if (t)
      for (auto& f : t->fields) fields[f.name] = f.write(*c);
    // Written after the registered fields, so it replaces a registered field also called
    // "enabled".
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) fields["enabled"] = b->enabled();
    comps[key] = std::move(fields);
  }
  e["components"] = std::move(comps);
  for (auto& x : extras) x(o, e);
  return e;
}

json dump_world(const World& world, const std::vector<DumpExtra>& extras) {
  json out;
  out["frame"] = world.time.frame;
  out["time"] = world.time.time;
  json objs = json::array();
  for (GameObject* o : world.all_objects()) objs.push_back(dump_object(*o, extras));
  out["objects"] = std::move(objs);
  return out;
}

}  // namespace eng
