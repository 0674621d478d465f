#pragma once
// Point_Thif: the thief point. A completed use opens a pause menu with a running preview of
// the thief; buying it for _price clones the thief at the point, facing as the point faces,
// and starts its run routine.
#include "economy/Point.h"

namespace game {

class Point_Thif : public Point {
 public:
  static constexpr float kPreview_Height = 1000;  // reference pixels the fitted preview stands

  float _price = 100;                         // money charged for a thief
  eng::Ref<eng::GameObject> _pref_Obj;        // the thief: a Unit with a Thif, a Body and a weapon
  eng::Ref<eng::GameObject> _pref_menu_Thif;  // menu template (layout in Point.h)

  eng::Routine ie_A() override;
  void on_destroy() override;

  void fn_Buy();
  void fn_Close();

  eng::GameObject* menu() const { return _menu.get(); }

 private:
  void show_preview(eng::GameObject& _slot);
  eng::Ref<eng::GameObject> _menu;
};

}  // namespace game
