#pragma once
// Use: the ring above a character or station that fills while a timed use runs.
// Template layout: child 0 carries the ring's renderer, child 2 the icon's.
#include "platform/core/World.h"
#include "platform/render/Material.h"

namespace game {

class Use : public eng::Behaviour {
 public:
  eng::MaterialPtr _mat_Circ;
  eng::MaterialPtr _mat_Icon;

  void awake() override;
  void late_update() override;

  Use* fn_(int _i);
  void fn_Vol(float _vol, bool _b_color);
};

}  // namespace game
