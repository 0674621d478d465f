#pragma once
// Point_Hp: the aid kit. A completed use opens a pause menu that offers a full heal of the hero
// for _price; without the money the buy button does nothing and the menu stays open.
#include "economy/Point.h"

namespace game {

class Point_Hp : public Point {
 public:
  float _price = 50;                        // money charged for the heal
  eng::Ref<eng::GameObject> _pref_menu_Hp;  // menu template (layout in Point.h)

  eng::Routine ie_A() override;
  void on_destroy() override;

  void fn_Buy();
  void fn_Close();

  eng::GameObject* menu() const { return _menu.get(); }

 private:
  eng::Ref<eng::GameObject> _menu;
};

}  // namespace game
