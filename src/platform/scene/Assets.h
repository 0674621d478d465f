#pragma once
// Assets: the files that scene objects name (meshes, textures, sound clips, animation
// controllers and their clips) are read when the file that names them loads, so a broken one
// stops that file with the usual message "<file>: <object path>: <Kind.field>: <what>" rather
// than a log line in the middle of play. Names stay inside the assets folder.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class World;

// A name under one of the assets folders: relative, no "..", no empty steps, no control bytes.
// Says why not in `why` when it is not.
bool plain_asset_name(std::string_view name, std::string& why);

// Reads every asset the trees name, once each; throws SceneError for the first that fails.
void load_assets(World& w, const std::vector<GameObject*>& roots, const std::string& file);

}  // namespace eng
