/*
 * Walks object trees, picks out the component fields that name asset files, and reads each file so
 * that a bad one stops the load with a SceneError. Two memories avoid repeated work: the loader's
 * own map covers one call, and the world's asset_checks lasts across calls for as long as a file's
 * size and time stay the same. In both an empty error text means success, so a failure must always
 * carry some text.
 */
#include "platform/scene/Assets.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/audio/Clip.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Registry.h"

namespace eng {

bool plain_asset_name(std::string_view name, std::string& why) {
  if (name.empty()) {
    why = "is empty";
    return false;
  }
  if (name.size() > 256) {
    why = "is longer than 256 characters";
    return false;
  }
  // The bytes are taken as unsigned because UTF-8 bytes above 0x7F would be negative in a signed
  // char and fail the test against 0x20. Refusing the colon and backslash also rules out Windows
  // drive letters and separators.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') {
      why = "holds a character a file name under the assets folder may not";
      return false;
    }
  if (name.front() == '/') {
    why = "is an absolute path; names are relative to the assets folder";
    return false;
  }
  std::size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: for "a/" the second pass
  // starts at 2 and finds an empty step. For "a/b" the start moves from 0 to 2 to 4, and the loop
  // ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") {
      why = "steps out of the assets folder or has an empty or \".\" step";
      return false;
    }
    start = end + 1;
  }
  return true;
}

namespace {

// Succeeds only when both values could be read; the outputs mean nothing otherwise.
bool stamp(const std::string& path, std::uintmax_t& size, std::filesystem::file_time_type& time) {
  std::error_code ec, ec2;
  size = std::filesystem::file_size(path, ec);
  time = std::filesystem::last_write_time(path, ec2);
  return !ec && !ec2;
}

}  // namespace

const std::string* AssetChecks::find(const std::string& path) const {
  auto it = files_.find(path);
  std::uintmax_t size;
  std::filesystem::file_time_type time;
  // The order of the tests matters: size and time hold no value until stamp() has succeeded.
  if (it == files_.end() || !stamp(path, size, time) || size != it->second.size || time != it->second.time)
    return nullptr;
  return &it->second.error;
}

// A file whose size or time cannot be read is not remembered, so the next load tries it again.
void AssetChecks::keep(const std::string& path, const std::string& error) {
  Entry e;
  if (stamp(path, e.size, e.time)) {
    e.error = error;
    files_[path] = std::move(e);
  }
}

namespace {

class Loader {
 public:
  Loader(World& w, std::string file) : world_(w), file_(std::move(file)) {}

  void tree(const GameObject& root) {
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. Taking
    // from the back visits the last child first, which decides the fault that is reported when
    // there are several.
    std::vector<const GameObject*> todo{&root};
    while (!todo.empty()) {
      const GameObject* o = todo.back();
      todo.pop_back();
      for (auto& c : o->components())
        if (c->type() && !c->destroyed()) component(*o, *c);
      todo.insert(todo.end(), o->children().begin(), o->children().end());
    }
  }

 private:
  void component(const GameObject& o, const Component& c) {
    const std::string& kind = c.type()->name;
    // A field the kind does not have gives null, which fails the type tests below and so counts as
    // naming no asset.
    auto value = [&](const char* field) {
      const FieldInfo* f = c.type()->field(field);
      return f ? f->write(c) : json();
    };
    if (kind == "MeshRenderer") {
      json mesh = value("mesh");
      if (mesh.is_string()) {
        std::string name = mesh.get<std::string>();
        // Any other mesh string is passed over here without a fault.
        if (name.ends_with(".gltf") || name.ends_with(".glb"))
          need(o, "MeshRenderer.mesh", "meshes/", name, &Loader::mesh);
      }
      json mats = value("materials");
      for (std::size_t i = 0; mats.is_array() && i < mats.size(); ++i)
        if (mats[i].is_object() && mats[i].contains("texture") && mats[i]["texture"].is_string())
          need(o, "MeshRenderer.materials[" + std::to_string(i) + "].texture", "textures/",
               mats[i]["texture"].get<std::string>(), &Loader::texture);
    } else if (kind == "Image") {
      json t = value("texture");
      if (t.is_string() && !t.get<std::string>().empty())
        need(o, "Image.texture", "textures/", t.get<std::string>(), &Loader::texture);
    } else if (kind == "AudioSource") {
      json clip = value("clip");
      if (clip.is_string() && !clip.get<std::string>().empty()) {
        std::string key = clip.get<std::string>();
        // The suffix is cut and put back, so "step" and "step.wav" both become sounds/step.wav and
        // share one entry in done_.
        if (key.ends_with(".wav")) key.resize(key.size() - 4);
        need(o, "AudioSource.clip", "sounds/", key + ".wav", &Loader::sound);
      }
    } else if (kind == "Animator" && !world_.anim) {
      // With the animation service running, the field's reader has loaded it already.
      json ctrl = value("controller");
      if (ctrl.is_string() && !ctrl.get<std::string>().empty())
        need(o, "Animator.controller", "anim/", ctrl.get<std::string>(), &Loader::controller);
    }
  }

  using Read = bool (Loader::*)(const std::string& name, const std::string& path, std::string& error);

  void need(const GameObject& o, const std::string& field, const std::string& folder, const std::string& name,
            Read read) {
    // The entry is made before the read, with an empty error. A second object naming the same
    // asset finds it, skips the read and returns just below.
    auto [it, fresh] = done_.try_emplace(folder + name);
    if (fresh) {
      std::string why;
      // The name is judged before it is joined to the folder, so a refused name never reaches the
      // file system.
      if (!plain_asset_name(name, why))
        it->second = "names " + excerpt(name) + ", which " + why;
      else if (std::string error; !(this->*read)(name, world_.assets_dir + "/" + folder + name, error))
        it->second = error;
    }
    if (it->second.empty()) return;
    // Names may hold control bytes; the message is printed as one plain line.
    std::string msg = file_ + ": " + o.path() + ": " + field + ": " + it->second;
    for (char& ch : msg)
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    throw SceneError(msg);
  }

  // A file that is not there is the running service's to report (once, and play goes on
  // without it); with no service, as in the check before shipping, it is a fault here. A file
  // that is there is read here either way, so damaged content never reaches play.
  enum class Missing { kFault, kPass, kRead };
  static Missing present(const std::string& path, const void* service, std::string& error) {
    std::error_code ec;
    // A directory of that name counts as missing too, and so does a path that cannot be examined.
    if (std::filesystem::is_regular_file(path, ec)) return Missing::kRead;
    if (service) return Missing::kPass;
    error = "there is no file " + path;
    return Missing::kFault;
  }

  // Reads a file that is there unless the world has read it as it is now.
  template <class ReadFile>
  bool read_once(const std::string& path, std::string& error, ReadFile read) {
    // A remembered fault is handed back as if the file had just been read, so a broken file keeps
    // failing until it changes.
    if (const std::string* known = world_.asset_checks.find(path)) {
      error = *known;
      return error.empty();
    }
    if (!read()) {
      // A reader may fail without a reason; without this text the failure would pass for success
      // in done_ and asset_checks.
      if (error.empty()) error = path + ": cannot be read";
    } else {
      // Drops any text a successful reader left behind, which would otherwise be taken for a
      // fault.
      error.clear();
    }
    world_.asset_checks.keep(path, error);
    return error.empty();
  }

  bool mesh(const std::string&, const std::string& path, std::string& error) {
    Missing m = present(path, world_.render, error);
    return m == Missing::kPass ||
           (m == Missing::kRead && read_once(path, error, [&] { return load_gltf(path, error) != nullptr; }));
  }
  bool texture(const std::string&, const std::string& path, std::string& error) {
    Missing m = present(path, world_.render, error);
    return m == Missing::kPass ||
           (m == Missing::kRead && read_once(path, error, [&] { return Texture::load(path, error) != nullptr; }));
  }
  // The check reads and checks the file; converting it is the sound service's, once.
  bool sound(const std::string&, const std::string& path, std::string& error) {
    Missing m = present(path, world_.audio, error);
    return m == Missing::kPass ||
           (m == Missing::kRead && read_once(path, error, [&] { return Clip::check(path, error); }));
  }
  bool controller(const std::string& name, const std::string&, std::string& error) {
    // Made at the first controller and kept for the rest of this load, so later controllers share
    // it. It looks the controller up by name, which is why the path is not used here.
    if (!anim_) anim_ = std::make_unique<Animation>(world_);
    return anim_->controller(name, error) != nullptr;
  }

  World& world_;
  std::string file_;
  std::map<std::string, std::string> done_;  // asset -> its error, empty when it loaded
  std::unique_ptr<Animation> anim_;
};

}  // namespace

void load_assets(World& w, const std::vector<GameObject*>& roots, const std::string& file) {
  // One loader serves all the roots, so an asset named in several trees is read once. The first
  // fault leaves the remaining objects unvisited.
  Loader l(w, file);
  for (const GameObject* r : roots) l.tree(*r);
}

}  // namespace eng
