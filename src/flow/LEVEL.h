#pragma once
// LEVEL: the root of the level's rooms; child 0 is the construction area. Keeps the floating
// detail label above the construction.
#include "platform/core/World.h"

namespace eng {
class Text;
}

namespace game {

class LEVEL : public eng::Behaviour {
 public:
  static inline eng::Ref<LEVEL> _;
  eng::Ref<eng::Text> _txt_ui_Detail;

  void awake() override;
  void start() override;
  void late_update() override;
};

}  // namespace game
