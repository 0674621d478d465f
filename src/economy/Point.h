#pragma once
// Point: the base of the purchase points a character uses by standing on them (aid kit, shop,
// thief). At creation it adds a trigger sphere of the engine's default size, so a character's
// use capsule finds it; User_Point runs the timed use and then starts the kind's ie_A.
//
// The aid-kit and thief kinds open a pause menu under the hub's canvas. Menu layout, by child
// index from the menu's root: child 1 -> child 0 is the panel; the panel's child 0 is the close
// button, child 1 the button showing the account, child 2 the buy button showing the price
// (the thief menu's child 3 is its preview slot). A menu without its close button is named in
// the log and not opened; one missing another part works without it. While a menu is open the game stands (time scale
// 0) and the joystick is hidden; closing it, or losing the point, restores both.
#include <functional>

#include "platform/core/World.h"

namespace game {

class Point : public eng::Behaviour {
 public:
  void awake() override;

  // What the point does when a use on it completes; each kind has its own.
  virtual eng::Routine ie_A() { co_return; }

 protected:
  // Pauses the game and clones the menu into `_menu` under the hub's canvas, wired to the two
  // calls; false (nothing paused, nothing left) when there is no usable template or `_menu` is
  // open already.
  bool menu_open(eng::Ref<eng::GameObject>& _menu, const eng::Ref<eng::GameObject>& _pref, float _price,
                 std::function<void()> _buy, std::function<void()> _close);
  void menu_close(eng::Ref<eng::GameObject>& _menu);
  static eng::GameObject* menu_panel(const eng::Ref<eng::GameObject>& _menu);
};

}  // namespace game
