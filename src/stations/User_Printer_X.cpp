/*
 * Lets a use go ahead only while its printer is set and still off.
 */
#include "stations/User_Printer_X.h"

namespace game {

// The null test comes first, so an unset printer refuses the use instead of being dereferenced.
bool User_Printer_X::condition_holds() { return _Printer_X && _Printer_X->_corr_Go <= 0; }

}  // namespace game
