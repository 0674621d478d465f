#pragma once
// ItemPlace: the reward pile of a model or a crane. Each detail the station builds adds
// `factor` money items to the pile; while the hero stands within 1.5 of it, the pile pays one
// item every 0.1 s, thrown from the top of the pile as a star that flies into the coin
// counter. The pile's clones are made on demand and reused, two columns wide and four deep.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/World.h"

namespace game {

class ItemPlace : public eng::Behaviour {
 public:
  static constexpr float kReach = 1.5f;   // metres from the hero
  static constexpr float kPeriod = 0.1f;  // seconds between two payouts

  int factor = 1;                    // items added per AddMoney
  eng::Ref<eng::GameObject> point;   // its local position is the base of the pile
  glm::vec3 offset{0};               // spacing of the pile along x, y and z
  eng::Ref<eng::GameObject> prefab;  // the money item shown and thrown
  int count = 0;                     // items in the pile
  std::vector<eng::Ref<eng::GameObject>> items;
  float time = 0;  // seconds to the next payout

  void start() override;
  void update() override;

  void AddMoney();

 private:
  void update_view();
};

}  // namespace game
