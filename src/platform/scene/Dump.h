#pragma once
// The scene state as JSON, for tests and outside checks:
// {"frame": n, "objects": [{"scene", "path", "active", "layer", "position", "components"}]}
// with every object of every loaded scene and each component's registered fields; a second
// component of the same kind on one object is written as "Type#1".
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace eng {

class World;
class GameObject;

// Modules add their own keys to an object's entry (the canvas adds "rect").
using DumpExtra = std::function<void(const GameObject&, nlohmann::json&)>;

nlohmann::json dump_world(const World& world, const std::vector<DumpExtra>& extras = {});
nlohmann::json dump_object(const GameObject& o, const std::vector<DumpExtra>& extras = {});

}  // namespace eng
