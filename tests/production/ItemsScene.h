#pragma once
// The production fixture (tests/fixtures/production/items.json): a hero that can carry three
// items and walks through gates, a porter that carries two, a thief that carries none, one
// lying item of every kind, the hub with the flight curve and nine ring icons, and a level of
// three rooms whose gates stand 8 units behind the hero.
#include <string>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "platform/nav/NavAgent.h"
#include "production/Stack.h"
#include "support/Harness.h"

namespace prod {

inline const std::string kScene = std::string(ARCADE_FIXTURES) + "/production/items.json";

struct Scene : test::Harness {
  explicit Scene(RegisterFn reg = &game::register_types, const std::string& file = kScene) : Harness(file, reg) {}

  template <class T = game::Stack>
  T& item(const std::string& name) {
    return *find("Items/" + name)->find<T>();
  }
  game::Unit& unit(const std::string& name) { return *find(name)->find<game::Unit>(); }
  game::Unit& hero() { return unit("Hero"); }
  float dt() const { return opts.dt; }
  // Puts a character somewhere at once (its agent would pull it back otherwise).
  void place(game::Unit& u, glm::vec3 at) {
    if (u._Agent) u._Agent->warp(at);
    u.object().transform.set_position(at);
  }
};

}  // namespace prod
