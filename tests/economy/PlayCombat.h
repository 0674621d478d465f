#pragma once
// What the combat, purchase-point and item-place tests share: a finger that taps interface
// elements and presses keys as a player does, and the game run from its start scene with a
// fixture level in both level slots, so that dismissing an end screen reloads it.
// The fixtures are written by tests/fixtures/combat/make_fixtures.py (see there for each scene).
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/input/Driver.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Analytics.h"
#include "support/Harness.h"

namespace combat {

inline const std::string kDir = std::string(ARCADE_FIXTURES) + "/combat/";
inline const std::string kHelp = "Canvas/#0";
inline const std::string kDefeatButton = "Canvas/#2/#0";

// Taps one element per press (down in one frame, up and so the click in the next) and presses
// keys, in the order asked.
struct Finger : eng::Driver {
  std::deque<std::string> taps;
  std::deque<std::string> keys;
  bool lifting = false;
  std::vector<std::string> missed;

  void feed(const eng::World& w, eng::Input& in) override {
    if (!keys.empty()) {
      in.keys.insert(keys.front());
      keys.pop_front();
    }
    if (lifting) {
      in.up();
      lifting = false;
      return;
    }
    if (taps.empty()) return;
    glm::vec2 at;
    if (w.tap_point && w.tap_point(taps.front(), at)) {
      in.down(at);
      lifting = true;
    } else {
      missed.push_back(taps.front());
    }
    taps.pop_front();
  }
};

// A harness with a finger. `scene` as for test::Harness.
struct Play : test::Harness {
  explicit Play(const std::string& scene, std::vector<std::string> args = {})
      : Harness(scene, &game::register_types, std::move(args)) {
    auto f = std::make_unique<Finger>();
    finger = f.get();
    if (app) app->add_driver(std::move(f));
  }
  // Presses and releases over `path`, waiting the two frames a click takes.
  void tap(const std::string& path) {
    finger->taps.push_back(path);
    frames(2);
  }
  void key(const std::string& name) {
    finger->keys.push_back(name);
    frames(1);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  // Runs frame by frame until `done` holds, for at most `limit` seconds; true if it came.
  template <class F>
  bool until(F done, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  game::Unit* hero() { return game::HERO::_ ? game::HERO::_->_Unit.get() : nullptr; }
  void place_hero(glm::vec3 at) {
    if (game::Unit* u = hero()) u->_Agent->warp(at);
  }
  int count_named(const std::string& name) {
    int n = 0;
    for (eng::GameObject* o : w().all_objects())
      if (o->name == name && !o->destroyed()) ++n;
    return n;
  }
  std::vector<eng::GameObject*> named(const std::string& name) {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* o : w().all_objects())
      if (o->name == name && !o->destroyed()) out.push_back(o);
    return out;
  }
  Finger* finger = nullptr;
};

// The start scene and `level` (a file of tests/fixtures/combat) as both level slots, the rest of
// the game's assets as they are.
inline std::string assets_with(const std::string& level) {
  namespace fs = std::filesystem;
  std::string dir = test::temp_dir("combat-assets");
  fs::path real = ARCADE_ASSETS;
  for (const char* sub : {"anim", "templates", "sounds", "textures"})
    if (fs::exists(real / sub)) fs::create_directory_symlink(real / sub, fs::path(dir) / sub);
  fs::create_directories(fs::path(dir) / "scenes");
  fs::copy_file(kDir + "start.json", fs::path(dir) / "scenes" / "start.json");
  fs::copy_file(kDir + level, fs::path(dir) / "scenes" / "level.json");
  test::write_file(dir + "/build.json",
                   R"({"scenes": ["scenes/start.json", "", "scenes/level.json", "scenes/level.json"]})");
  return dir;
}

struct Assets_Dir {
  std::string assets;
};

struct Game : Assets_Dir, Play {
  explicit Game(const std::string& level) : Assets_Dir{assets_with(level)}, Play("", {"--assets", assets}) {}
  ~Game() {
    app.reset();
    std::filesystem::remove_all(assets);
  }
  const std::vector<std::string>& events() { return w().analytics->ids(); }
  // The level is loaded in the third frame; its behaviours start in the fourth.
  void enter() {
    frames(4);
    tap(kHelp);
  }
};

}  // namespace combat
