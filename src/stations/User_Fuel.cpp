#include "stations/User_Fuel.h"

namespace game {

void User_Fuel::fn_Transfer_After() { world().log.note("Fuel_End"); }

}  // namespace game
