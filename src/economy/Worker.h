#pragma once
// Worker: a helper bought with the coin counter rather than the money account. While the hero
// stands within 1.5 of it a progress image fills in 2 s; once full, one purchase is tried per
// stay: with enough coins the counter pays `cost`, `bot` is switched on and the worker goes;
// without them the fill turns red for a second and empties, and the hero must step away and
// come back to try again. The progress image and the count text hang in a screen canvas; the
// holder of the image follows the worker's place on the screen.
#include <glm/glm.hpp>

#include "platform/core/World.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace game {

class Worker : public eng::Behaviour {
 public:
  static constexpr float kReach = 1.5f;      // metres from the hero
  static constexpr float kFill_Rate = 0.5f;  // fill per second

  int cost = 100;
  eng::Ref<eng::Text> count_txt;
  eng::Ref<eng::GameObject> bot;
  glm::vec4 ColorGreen{0.3f, 0.9f, 0.35f, 1};
  glm::vec4 ColorRed{0.95f, 0.25f, 0.2f, 1};
  eng::Ref<eng::Image> fillProgress;
  bool pressOn = false;

  void start() override;
  void update() override;
  void late_update() override;
  void on_enable() override;
  void on_disable() override;

  void BuyPress();
  void ReturnGreen();
  void BuyDone();

 private:
  void show_badge(bool on);
  bool told_ = false;
};

}  // namespace game
