#pragma once
// Runs the real program headless inside a test: a scene given as JSON text (or a fixture
// file), a temporary data folder, and frames run one by one through App::frame.
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register_types.h"
#include "platform/app/App.h"

namespace test {

inline std::string temp_dir(const std::string& tag) {
  static std::atomic<int> n{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("arcade-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The release build's program, which the whole-game runs play: the same binary that ships, and
// fast enough for full-length runs. Empty (and the test fails with how to build it) when missing.
inline std::string release_game() { return std::filesystem::exists(ARCADE_RELEASE_GAME) ? ARCADE_RELEASE_GAME : ""; }
// Runs the program `game` with `args` and waits: its exit code, and what it wrote to stdout and
// stderr together.
struct Exit {
  int code;
  std::string output;
};
inline Exit run_game(const std::string& args, const std::string& game = ARCADE_GAME) {
  std::string dir = temp_dir("run");
  int status = std::system((game + " " + args + " >" + dir + "/out.txt 2>&1").c_str());
  Exit r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir + "/out.txt")};
  std::filesystem::remove_all(dir);
  return r;
}

inline const char* kNoReleaseGame =
    "no release build at " ARCADE_RELEASE_GAME ": cmake --preset release && cmake --build --preset release";

class Harness {
 public:
  using RegisterFn = eng::App::RegisterFn;
  // `scene` is JSON text when it starts with '{', a file path otherwise, or "" for the start
  // scene of the build list.
  explicit Harness(const std::string& scene, RegisterFn reg = &game::register_types, std::vector<std::string> args = {},
                   const std::string& data = "") {
    dir = temp_dir("h");
    data_dir = data.empty() ? dir + "/data" : data;
    std::string file = scene;
    if (!scene.empty() && scene[0] == '{') {
      file = dir + "/scene.json";
      write_file(file, scene);
    }
    std::vector<std::string> argv_s = {"game", "--headless", "--quiet", "--data", data_dir};
    if (!file.empty()) {
      argv_s.push_back("--scene");
      argv_s.push_back(file);
    }
    for (auto& a : args) argv_s.push_back(a);
    std::vector<char*> argv;
    for (auto& s : argv_s) argv.push_back(s.data());
    auto err = opts.parse(static_cast<int>(argv.size()), argv.data());
    if (err) throw std::runtime_error(*err);
    app = std::make_unique<eng::App>(opts, reg);
    ok = app->setup();
  }
  ~Harness() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  eng::World& w() { return app->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame(opts.dt);
  }
  eng::GameObject* find(const std::string& path) { return w().find_path(path); }
  std::string log() { return read_file(data_dir + "/game.log"); }
  std::string data_dir;

  std::string dir;
  eng::Options opts;
  std::unique_ptr<eng::App> app;
  bool ok = false;
};

}  // namespace test
