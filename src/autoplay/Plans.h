#pragma once
// The bot's plans, one per kind of room or screen. Each looks at the scene and returns what the
// bot should do next, or nothing when its kind is not in play.
#include <optional>

#include "autoplay/Player.h"

namespace game::autoplay {

inline Want walk_to(glm::vec3 p, float near, std::string why) {
  return {Want::Kind::Walk, p, near, nullptr, std::move(why)};
}
inline Want tap_on(eng::GameObject* b, std::string why) { return {Want::Kind::Tap, {}, 0, b, std::move(why)}; }

// The room being played now (a child of the level root), or none between rooms.
eng::GameObject* current_room();

std::optional<Want> plan_screens(eng::World& w);          // help, victory, defeat
std::optional<Want> plan_shop(eng::World& w, Memory& m);  // the open outfit shop
std::optional<Want> plan_construction(eng::World& w, eng::GameObject& room);
std::optional<Want> plan_printer(eng::World& w, eng::GameObject& room, Memory& m);
std::optional<Want> plan_crane(eng::World& w, eng::GameObject& room, Memory& m);
std::optional<Want> plan_fuel(eng::World& w, eng::GameObject& room);
std::optional<Want> plan_paint(eng::World& w, eng::GameObject& room, Memory& m);
std::optional<Want> plan_menus(eng::World& w);  // purchase-point menus left open
std::optional<Want> plan_arena(eng::World& w, eng::GameObject& room, Memory& m);
std::optional<Want> plan_gate(eng::World& w, eng::GameObject& room);

}  // namespace game::autoplay
