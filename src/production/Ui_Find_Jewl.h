#pragma once
// Ui_Find_Jewl: a jewel id and two progress numbers kept with the scene for its own displays;
// the game's code neither reads nor writes them.
#include "platform/core/World.h"

namespace game {

class Ui_Find_Jewl : public eng::Behaviour {
 public:
  int _id = 0;
  int _ready = 0;
  int _ready_max = 0;
};

}  // namespace game
