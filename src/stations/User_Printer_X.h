#pragma once
// User_Printer_X: a character standing at a printer that is still off switches it on, one frame
// after he reaches it; a printer already on cancels every use at once.
#include "production/User.h"
#include "stations/Printer_X.h"

namespace game {

class User_Printer_X : public Station_User<User_Printer_X, Printer_X, kUse_Printer_X, &Printer_X::ie_Go> {
 public:
  eng::Ref<Printer_X> _Printer_X;
  static constexpr auto kStation = &User_Printer_X::_Printer_X;

 protected:
  bool condition_holds() override;
};

}  // namespace game
