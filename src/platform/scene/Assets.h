#pragma once
// Assets: the files that scene objects name (meshes, textures, sound clips, animation
// controllers and their clips) are read when the file that names them loads, so a broken one
// stops that file with the usual message "<file>: <object path>: <Kind.field>: <what>" rather
// than a log line in the middle of play. Names stay inside the assets folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class World;

// A name under one of the assets folders: relative, no "..", no empty steps, no control bytes.
// Says why not in `why` when it is not.
bool plain_asset_name(std::string_view name, std::string& why);

// The asset files a world's loads have read, with what was found in each: a file whose size
// and time are still the same is not read again at the next load (a level reloads every round).
class AssetChecks {
 public:
  // The error found in the file at `path` when it was last read ("" for none), or null when it
  // has not been read in its present state.
  const std::string* find(const std::string& path) const;
  void keep(const std::string& path, const std::string& error);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::string error;
  };
  std::map<std::string, Entry> files_;
};

// Reads every asset the trees name, once each; throws SceneError for the first that fails.
void load_assets(World& w, const std::vector<GameObject*>& roots, const std::string& file);

}  // namespace eng
