/*
 * Schedules the removal in start and carries it out in Init.
 */
#include "effects/DestroyDelay.h"

namespace game {

void DestroyDelay::start() { invoke("Init", delay); }

void DestroyDelay::Init() { world().destroy(&object()); }

}  // namespace game
