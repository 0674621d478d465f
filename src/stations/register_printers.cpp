/*
 * Enters both printers and the character-side use of Printer_X in the registry, with limits on
 * their numbers and the references they cannot do without. The two printers are separate types
 * with their own fields and share only the naming of `_timer` and `_Use`.
 */
#include "stations/register_printers.h"

#include "characters/Use.h"
#include "economy/Dollar.h"
#include "platform/render/Outline.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "production/register_bases.h"
#include "stations/Printer.h"
#include "stations/Printer_X.h"
#include "stations/User_Printer_X.h"

namespace game {

namespace check = eng::check;

void register_printers(eng::Registry& reg) {
  // The defaults in the class (5 s, 10 sheets in the pile, 5 per batch) lie within these limits,
  // so a scene needs to set only the two prefabs and the outlined child. With a limit below 1,
  // even an empty pile would not be under `_max_count` and nothing would be printed.
  reg.add<Printer_X>("Printer_X")
      .field("_timer", &Printer_X::_timer)
      .field("_max_count", &Printer_X::_max_count)
      .field("_cout", &Printer_X::_cout)
      .field("_pref_Dollar", &Printer_X::_pref_Dollar)
      .field("_pref_Many", &Printer_X::_pref_Many)
      .field("_Outline", &Printer_X::_Outline)
      .field("_many_Start_S", &Printer_X::_many_Start_S)
      .field("_many_Finish_S", &Printer_X::_many_Finish_S)
      .field("_Use", &Printer_X::_Use)
      .field("_corr_Go", &Printer_X::_corr_Go)
      .check(check::above("_timer", 0))
      .check(check::at_least("_max_count", 1))
      .check(check::at_least("_cout", 1))
      .check(check::set("_pref_Dollar"))
      .check(check::set("_pref_Many"))
      .check(check::child("#0/#1", "the part that gets the outline"));
  reg.add<Printer>("Printer")
      .field("_timer", &Printer::_timer)
      .field("_pref_Item", &Printer::_pref_Item)
      .field("_Use", &Printer::_Use)
      .method("fn_Gen", &Printer::fn_Gen)
      .check(check::above("_timer", 0))
      .check(check::set("_pref_Item"));
  add_user<User_Printer_X>(reg, "User_Printer_X").field("_Printer_X", &User_Printer_X::_Printer_X);
}

}  // namespace game
