// Scene and template files are data that designers edit by hand: any bytes read as a scene or
// as a template must be refused with a SceneError or built completely, and a built tree must
// copy and come apart cleanly. Shipped templates are reachable by name, so fuzzed files can
// instance, override and reference them as the levels do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/register_types.h"
#include "platform/app/Module.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

// A copy of the assets folder whose templates/ also holds the input as Fuzz.json.
fs::path assets() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("arcade-fuzz-scene-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "templates");
    for (const auto& e : fs::directory_iterator(ARCADE_ASSETS)) {
      if (e.path().filename() == "templates") continue;
      fs::create_directory_symlink(e.path(), d / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(fs::path(ARCADE_ASSETS) / "templates"))
      fs::create_symlink(e.path(), d / "templates" / e.path().filename());
    return d;
  }();
  // Registered after `dir` exists, so it runs before `dir` is destroyed.
  [[maybe_unused]] static const bool cleanup = std::atexit([] {
                                                 std::error_code ec;
                                                 fs::remove_all(assets(), ec);
                                               }) == 0;
  return dir;
}

void take_apart(eng::World& w, const std::vector<eng::GameObject*>& roots) {
  for (eng::GameObject* r : roots) w.destroy(r);
  w.flush_destroys();
}

void copy_and_drop(eng::World& w, eng::GameObject& root) {
  eng::CloneMap map;
  std::vector<eng::GameObject*> made;
  eng::GameObject* copy = eng::SceneLoader(w).copy_tree(root, nullptr, map, made);
  take_apart(w, {copy});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path dir = assets();
  const fs::path file = dir / "templates" / "Fuzz.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::World w(1);
  w.log.set_quiet(true);
  w.assets_dir = dir.string();
  eng::register_engine_types(w.registry);
  game::register_types(w.registry);

  // As a scene: built but not woken, so only the loader runs.
  eng::Scene scene("fuzz", -1);
  std::vector<eng::GameObject*> roots;
  try {
    roots = eng::SceneLoader(w).build_file(file.string(), &scene);
    for (eng::GameObject* r : roots) copy_and_drop(w, *r);
  } catch (const eng::SceneError&) {
  }
  take_apart(w, std::vector<eng::GameObject*>(scene.roots().begin(), scene.roots().end()));

  // As a template, which may in turn instance itself or the shipped ones.
  try {
    if (eng::GameObject* t = w.find_template("Fuzz")) copy_and_drop(w, *t);
  } catch (const eng::SceneError&) {
  }
  return 0;
}
