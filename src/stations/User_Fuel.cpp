/*
 * Adds a Fuel_End note to the world's log once a fuelling hand-over has happened.
 */
#include "stations/User_Fuel.h"

namespace game {

void User_Fuel::after_hand_over() { world().log.note("Fuel_End"); }

}  // namespace game
