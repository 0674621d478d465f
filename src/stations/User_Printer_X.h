#pragma once
// User_Printer_X: a character standing at a printer that is still off switches it on, one frame
// after he reaches it; a printer already on cancels every use at once.
#include "production/User.h"

namespace game {

class Printer_X;

class User_Printer_X : public User {
 public:
  eng::Ref<Printer_X> _Printer_X;

  void update() override;

  eng::Routine ie_Use(eng::Ref<Printer_X> _station);

 protected:
  void fn_Use_Start() override;
  bool fn_Condition() override;
  eng::RoutineRef fn_Transfer() override;
};

}  // namespace game
