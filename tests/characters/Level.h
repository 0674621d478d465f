#pragma once
// A small level for the character tests (tests/fixtures/characters/level.json), built from the
// game's own templates: ground with a navigation surface, the camera rig, the hero whose
// humanoid figure is the tool-holding Bot, a second character that carries nothing, five crates,
// trigger areas, the hub with its canvas and joystick widget, and the room routine with one room
// that never ends.
#include <filesystem>
#include <string>

#include "characters/Bot.h"
#include "characters/HERO.h"
#include "characters/JOY.h"
#include "characters/Unit.h"
#include "game/register_types.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Fields.h"
#include "production/Stack.h"
#include "support/Harness.h"

namespace chars {

inline const std::string kDir = std::string(ARCADE_FIXTURES) + "/characters";

// The trigger-area kind belongs to the effects; the hero only recognises it by name, so the
// tests stand one in while the real one is not registered.
struct AreaStandIn : eng::Behaviour {};

inline void register_all(eng::Registry& reg) {
  game::register_types(reg);
  if (!reg.find("fx_Area")) reg.add<AreaStandIn>("fx_Area");
}

inline std::vector<std::string> level_args(const std::string& input_file) {
  if (input_file.empty()) return {};
  return {"--input", input_file};
}

// `input` is a scripted input text (frame numbers from 1); empty for none.
struct Level {
  explicit Level(const std::string& input = "")
      : scratch(test::temp_dir("chars")), h(kDir + "/level.json", &register_all, level_args(write_input(input))) {}
  ~Level() { std::filesystem::remove_all(scratch); }

  std::string write_input(const std::string& input) {
    if (input.empty()) return "";
    test::write_file(scratch + "/input.txt", input);
    return scratch + "/input.txt";
  }

  void frames(int n) { h.frames(n); }
  eng::GameObject* find(const std::string& path) { return h.find(path); }
  eng::GameObject& hero_obj() { return *find("Hero"); }
  game::Unit& hero() { return *hero_obj().find<game::Unit>(); }
  game::Unit& thief() { return *find("Thief")->find<game::Unit>(); }
  game::JOY& joy() { return *game::JOY::_; }
  eng::GameObject& rig() { return *find("Rig"); }
  eng::GameObject& widget() { return *find("Canvas/InGame/Panel/Joystick"); }
  game::Stack& crate(int i) { return *find("Crates/Crate" + std::to_string(i))->find<game::Stack>(); }
  glm::vec3 hero_pos() { return hero_obj().transform.position(); }
  std::string log() { return h.log(); }

  std::string scratch;
  test::Harness h;
};

}  // namespace chars
