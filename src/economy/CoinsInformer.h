#pragma once
// CoinsInformer: the coin counter, a whole number shown in a text of the in-game screen. Stars
// raise it, workers spend it; it is apart from the money account and is not saved. It also
// launches the money-fly effect. Debug keys: F launches the effect at the origin, K adds 250.
#include "platform/core/World.h"

namespace eng {
class Text;
}

namespace game {

class CoinsInformer : public eng::Behaviour {
 public:
  static inline eng::Ref<CoinsInformer> instance;

  eng::Ref<eng::Text> money_counter;
  int currentMoney = 0;           // never below 0 after MoneyDown
  eng::Ref<eng::GameObject> cam;  // parent of the money-fly clones and the flying stars
  eng::Ref<eng::GameObject> moneyFly;

  void awake() override;
  void update() override;

  void MoneyUp(int n);
  void MoneyDown(int n);
  void MoneyFly(glm::vec3 startPos);
  // Where money-fly clones and stars are placed: `cam`, or GAME when the scene gives none.
  eng::GameObject* holder() const;

 private:
  void refresh();
};

// The counter of the scene, or nothing; `who` names the caller in the one log line said when
// the scene has none.
CoinsInformer* coins_counter(const eng::Component& who, bool& told);

}  // namespace game
