/*
 * Fills one registry with the game's behaviour kinds, one area at a time, and then with the scene
 * checker's rules. The kinds have to go in before the rules.
 */
#include "game/register_types.h"

#include "characters/register_characters.h"
#include "economy/register_combat.h"
#include "economy/register_money.h"
#include "economy/register_outfits.h"
#include "economy/register_points.h"
#include "effects/register_effects.h"
#include "flow/register_flow.h"
#include "game/check.h"
#include "game/check_layout.h"
#include "production/register_factory.h"
#include "production/register_items.h"
#include "production/register_places.h"
#include "production/register_vehicles.h"
#include "stations/register_crane.h"
#include "stations/register_model.h"
#include "stations/register_paint_fuel.h"
#include "stations/register_printers.h"

namespace game {

// main passes this function to the scene checker and to the App, and check_reach passes it to the
// App it plays, so a kind added here is known to all three.
void register_types(eng::Registry& reg) {
  register_flow(reg);
  register_characters(reg);
  register_items(reg);
  register_factory(reg);
  register_model(reg);
  register_crane(reg);
  register_paint_fuel(reg);
  register_money(reg);
  register_outfits(reg);
  register_combat(reg);
  register_points(reg);
  register_places(reg);
  register_printers(reg);
  register_vehicles(reg);
  register_effects(reg);
  register_checks(reg);  // last: some rules cover every kind with a given field
  register_layout_checks(reg);
}

}  // namespace game
