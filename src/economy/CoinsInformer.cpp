/*
 * Keeps a whole-number coin count and its text on screen, and launches the money effect. Changes
 * go through MoneyUp and MoneyDown, which refresh the text; writing currentMoney directly leaves
 * the old number showing. Other code reaches the counter through coins_counter, which needs awake
 * to have run.
 */
#include "economy/CoinsInformer.h"

#include <algorithm>

#include "characters/Support.h"
#include "flow/GAME.h"
#include "platform/ui/Widgets.h"

namespace game {

CoinsInformer* coins_counter(const eng::Component& who, bool& told) {
  CoinsInformer* c = CoinsInformer::instance.get();
  if (!c && !told) {
    // The flag belongs to the caller, so each caller that keeps its own gets its own single log
    // line.
    told = true;
    complain(who, who.type_name(), "no CoinsInformer in the scene: the coin counter is not reached");
  }
  return c;
}

void CoinsInformer::awake() {
  instance = this;
  if (!money_counter) complain(*this, "CoinsInformer", "money_counter is not set: the count is not shown");
  if (!cam) complain(*this, "CoinsInformer", "cam is not set: money-fly clones and stars go under GAME");
  refresh();
}

void CoinsInformer::update() {
  const eng::Input& in = world().input;
  if (in.key("F")) MoneyFly(glm::vec3(0));
  if (in.key("K")) MoneyUp(250);
}

eng::GameObject* CoinsInformer::holder() const {
  if (cam) return cam.get();
  return GAME::_ ? &GAME::_->object() : nullptr;
}

void CoinsInformer::refresh() {
  if (money_counter) money_counter->text = std::to_string(currentMoney);
}

void CoinsInformer::MoneyUp(int n) {
  currentMoney += n;
  refresh();
}

void CoinsInformer::MoneyDown(int n) {
  // Stops at 0 without telling the caller: taking 50 from 30 leaves 0. Whoever spends must compare
  // with currentMoney first.
  currentMoney = std::max(0, currentMoney - n);
  refresh();
}

void CoinsInformer::MoneyFly(glm::vec3 startPos) {
  if (!moneyFly) {
    complain(*this, "CoinsInformer", "moneyFly is not set: no effect is shown");
    return;
  }
  eng::GameObject* fx = world().clone(*moneyFly, startPos, glm::quat(1, 0, 0, 0));
  // With neither cam nor GAME the effect stays where the clone was created.
  if (eng::GameObject* into = holder()) fx->set_parent(into, true);
}

}  // namespace game
