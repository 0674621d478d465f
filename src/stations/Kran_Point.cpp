/*
 * Writes one log mark on entering view, another on leaving.
 */
#include "stations/Kran_Point.h"

namespace game {

void Kran_Point::on_became_visible() { world().log.note("V"); }

void Kran_Point::on_became_invisible() { world().log.note("<---"); }

}  // namespace game
