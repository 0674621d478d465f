/*
 * Starts MoneyFly at this object's position if coins_counter returns a counter.
 */
#include "economy/MoneyAdd.h"

#include "economy/CoinsInformer.h"

namespace game {

void MoneyAdd::start() {
  if (CoinsInformer* c = coins_counter(*this, told_)) c->MoneyFly(object().transform.position());
}

}  // namespace game
