#pragma once
// SceneLoader: builds objects from scene and template files (JSON) and copies object trees.
//
// A file holds {"objects": [OBJECT, ...]} (a scene) or one OBJECT (a template, named by its
// file name). An OBJECT is
//   {"name": "Mine", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//    "components": [{"type": "Mine", "_n_kol": 3, ...}, ...],
//    "children": [OBJECT, ...],
//    "index": n (optional: the child index this object takes among its siblings)}
// or an instance of a template, {"template": "Mine", ...} with the same keys as overrides:
// the n-th "components" entry of a type patches the n-th component of that type on the root
// (or adds one), "children" are appended, and "overrides": {"child/path": {keys}} patches
// deeper objects. References are object paths from the file's top ("LEVEL/#1/Gate", "#i" is
// child number i) or {"template": "Name"} / {"template": "Name/child"}.
// Every problem throws SceneError naming the file, the object path and the field; nothing
// half-read is kept. A file is at most 64 MB; children nest at most 256 levels and a field's
// value at most 64, and no template may contain itself through any chain of others.
#include <string>
#include <vector>

#include "platform/scene/Registry.h"

namespace eng {

class World;
class Scene;

class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}

  // Builds the file's objects into `scene`, not yet woken.
  std::vector<GameObject*> build_file(const std::string& path, Scene* scene);
  // Loads <assets>/templates/<name>.json into the world's template store.
  GameObject* load_template(const std::string& name);
  // Copies an object tree (not woken); `map` gets every source-to-copy pair.
  GameObject* copy_tree(const GameObject& src, GameObject* parent, CloneMap& map, std::vector<GameObject*>& made);
  // Ends the building state of a tree and runs creation and enabling of its behaviours.
  static void wake(GameObject* root);
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
  // Parses a file's JSON with errors that carry the file name, line and column.
  static json parse_file(const std::string& path, std::size_t limit = kMaxFileBytes);
  // The whole file, refused once it is past `limit` bytes (before reading it when it says so).
  static std::string read_file(const std::string& path, std::size_t limit);

 private:
  World& world_;
};

}  // namespace eng
