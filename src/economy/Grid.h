#pragma once
// Grid: lays the children of an interface element out in rows of equal cells, from the top
// centre down, each row centred. The shop's item lists and tabs use it, since the interface
// places nothing by itself.
#include "platform/core/World.h"

namespace game {

class Grid : public eng::Behaviour {
 public:
  int _columns = 3;
  glm::vec2 _cell{400, 500};  // reference pixels
  glm::vec2 _gap{30, 30};

  void start() override;
  void late_update() override;
  void lay_out();

 private:
  bool told_ = false;
};

}  // namespace game
