/*
 * Registers the game's behaviour kinds by handing one registry to each area's register function in
 * turn.
 */
#include "game/register.h"

#include "characters/register.h"
#include "flow/register.h"
#include "production/register.h"
#include "production/register_stations.h"
#include "stations/register.h"

namespace game {

void register_types(eng::Registry& reg) {
  register_flow(reg);
  register_characters(reg);
  register_production(reg);
  register_mining(reg);
  register_stations(reg);
}

}  // namespace game
