#pragma once
// The mining and factory fixtures (tests/fixtures/production/mining.json and factory.json).
// mining.json: a hero with the mine use, the trash magnet (radius 1.5) and rock mining, whose
// figure holds a tool; a mine with three trash items at (6, 0, 0); a rock at (-6, 0, 0).
// Each hero's child 0 is the arrow that HERO hides at creation.
// factory.json: a hero 8 units before a factory at the origin, with the factory, pallet and
// detail-magnet behaviours; the room's model (which queues the three pieces of its detail
// group at the factory), the factory's body with its belts and counter, and a pallet 5 units
// to the factory's left. Both: item templates under "Templates" and the hub with its curves.
#include <string>
#include <vector>

#include "characters/Unit.h"
#include "flow/GAME.h"
#include "platform/nav/NavAgent.h"
#include "production/Fact.h"
#include "production/Pallet.h"
#include "production/Stack.h"
#include "support/Harness.h"

namespace mining {

inline const std::string kDir = std::string(ARCADE_FIXTURES) + "/production/";

inline void expect_near(glm::vec3 got, glm::vec3 want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

struct Plant : test::Harness {
  explicit Plant(const std::string& file) : Harness(file[0] == '{' ? file : kDir + file) {}

  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  game::Unit& hero() { return *find("Hero")->find<game::Unit>(); }
  game::Fact& fact() { return *find("Level/Room1/Factory")->find<game::Fact>(); }
  game::Pallet& pallet() { return *find("Level/Room1/Factory/Pallet")->find<game::Pallet>(); }
  void place(glm::vec3 at) {
    game::Unit& u = hero();
    if (u._Agent) u._Agent->warp(at);
    u.object().transform.set_position(at);
  }
  // A clone of a template under "Templates", lying at `at`.
  template <class T = game::Stack>
  T& spawn(const std::string& name, glm::vec3 at) {
    eng::GameObject* o = w().clone(*find("Templates/" + name), at, glm::quat(1, 0, 0, 0), &game::GAME::_->object());
    return *o->find<T>();
  }
  // Puts an item on the hero's back as a landed magnet flight leaves it.
  template <class T = game::Stack>
  T& carry(const std::string& name) {
    T& s = spawn<T>(name, hero().object().transform.position());
    hero()._stack_S.emplace_back(&s);
    hero().fn_Stack_Plus(&s);
    return s;
  }
  int count_named(const std::string& name) {
    int n = 0;
    for (eng::GameObject* o : w().all_objects())
      if (o->name == name && !o->destroyed()) ++n;
    return n;
  }
};

}  // namespace mining
