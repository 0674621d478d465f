#pragma once
// Plays a room fixture as a player does: either straight as the scene (`--scene`), or through
// the real start scene whose ALL loads the fixture as level 0, so that the design events leave
// the game as in a real run (written with --events). The help screen is tapped away, the
// pointer is then held for good and dragged to steer the hero like the floating joystick.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/PROTO.h"
#include "support/Harness.h"
#include "support/Joystick.h"

namespace rooms {

using test::kPress;
inline const std::string kStart = std::string(ARCADE_ASSETS) + "/scenes/start.json";

// The fixture file as a scene, optionally changed first (for the broken or unusual cases).
inline std::string scene_text(const std::string& file, const std::function<void(nlohmann::json&)>& edit = {}) {
  nlohmann::json j = nlohmann::json::parse(test::read_file(file));
  if (edit) edit(j);
  return j.dump();
}

// The object of a scene file's tree at a path of names.
inline nlohmann::json& node(nlohmann::json& scene, const std::vector<std::string>& path) {
  nlohmann::json* list = &scene["objects"];
  nlohmann::json* at = nullptr;
  for (const std::string& name : path) {
    at = nullptr;
    for (auto& o : *list)
      if (o["name"] == name) at = &o;
    if (!at) throw std::runtime_error("fixture has no " + name);
    list = &(*at)["children"];
  }
  return *at;
}

// The scripted input and the events file, made before the program starts.
struct Files {
  explicit Files(bool through_start) {
    std::string dir = test::temp_dir("rooms");
    input = dir + "/input.txt";
    events_path = dir + "/events.jsonl";
    // Through the start scene the level arrives a few frames later.
    test::write_file(input,
                     through_start ? "10 tap Canvas/#0\n16 down 360 1000\n" : "5 tap Canvas/#0\n12 down 360 1000\n");
  }
  std::string input, events_path;
};

struct Play : Files, test::Harness {
  // `level` is the fixture to play through the start scene, or a scene text (starting with
  // '{') or file to play straight.
  Play(const std::string& level, bool through_start, std::vector<std::string> args = {})
      : Files(through_start), Harness(through_start ? kStart : level, &game::register_types, with(std::move(args))) {
    if (through_start && ok) {
      std::string file = level;
      if (!level.empty() && level[0] == '{') {
        file = dir + "/level.json";
        test::write_file(file, level);
      }
      w().build_list.resize(4);
      w().build_list[2] = std::filesystem::relative(file, w().assets_dir).string();
    }
  }
  std::vector<std::string> with(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--input", input, "--events", events_path});
    return args;
  }

  game::Unit& hero() { return *game::HERO::_->_Unit; }
  glm::vec3 hero_pos() { return hero().object().transform.position(); }
  float bar() { return game::PROTO::_->_ui_Progress->transform.local_scale().x; }
  float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

  // Drags the held pointer towards `target` on the ground, or back to the press to stand.
  void steer(glm::vec3 target) { w().input.move(test::joystick_towards(hero_pos(), target, 0.15f)); }
  // Steers until the hero is within `reach` of `target`, calling `each` after every frame;
  // false when it takes longer than `max_frames`.
  template <class Each>
  bool walk(glm::vec3 target, float reach, Each each, int max_frames = 900) {
    for (int i = 0; i < max_frames; ++i) {
      if (flat_distance(hero_pos(), target) < reach) break;
      steer(target);
      frames(1);
      each();
    }
    w().input.move(kPress);
    return flat_distance(hero_pos(), target) < reach;
  }
  bool walk(glm::vec3 target, float reach = 0.12f) {
    return walk(target, reach, [] {});
  }
  // Walks to `target`, coming the last metre along `facing` so that he faces it, and stands.
  bool go(glm::vec3 target, glm::vec3 facing) {
    bool ok_ = walk(target - facing) && walk(target);
    frames(12);
    return ok_;
  }

  // The design events written by --events so far.
  std::vector<std::string> design_events() {
    std::vector<std::string> out;
    std::ifstream in(events_path);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line)["id"].get<std::string>());
    return out;
  }
};

}  // namespace rooms
