/*
 * Opens and closes the pause menus of the purchase points. menu_open checks its template and
 * canvas before it stops time, then clones the menu and hands the two callbacks to its buttons;
 * menu_close undoes the pause and the joystick hiding together. The caller owns the menu
 * reference, which doubles as the sign that a menu is open.
 */
#include "economy/Point.h"

#include "characters/JOY.h"
#include "characters/Support.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

void set_text(eng::GameObject* o, const std::string& s) {
  if (auto* t = o ? o->find_in_children<eng::Text>(true) : nullptr) t->text = s;
}

void on_click(eng::GameObject* o, std::function<void()> fn) {
  if (auto* b = o ? o->find<eng::Button>() : nullptr) b->add_click(std::move(fn));
}

void show_joystick(bool on) {
  if (JOY::_) JOY::_->_show = on;
}

}  // namespace

void Point::awake() { object().add<eng::SphereCollider>()->set_trigger(true); }

bool Point::menu_open(eng::Ref<eng::GameObject>& _menu, const eng::Ref<eng::GameObject>& _pref, float _price,
                      std::function<void()> _buy, std::function<void()> _close) {
  if (_menu) return false;
  PROTO* hub = PROTO::_.get();
  if (!_pref || !hub || !hub->_ui_Canvas) {
    complain(*this, type_name(), !_pref ? "has no menu template: nothing opens" : "no hub canvas for the menu");
    return false;
  }
  // Paused only past the checks above, so a refusal up to here leaves time and joystick as they
  // were.
  world().time.scale = 0;
  show_joystick(false);
  _menu = world().clone(*_pref, hub->_ui_Canvas.get());
  eng::GameObject* panel = menu_panel(_menu);
  eng::GameObject* close = panel ? panel->child(0) : nullptr;
  eng::GameObject* account = panel ? panel->child(1) : nullptr;
  eng::GameObject* buy = panel ? panel->child(2) : nullptr;
  if (!close) {
    // Nothing could ever close it, and the game would stand for good.
    complain(*this, type_name(),
             "menu " + _pref->name + " has no close button (child 1 -> child 0 -> child 0): not opened");
    // Time is already stopped here, so backing out goes through menu_close, which also empties
    // _menu and lets a later use try again.
    menu_close(_menu);
    return false;
  }
  if (!account || !buy)
    complain(*this, type_name(), "menu " + _pref->name + " lacks its account or buy button (panel child 1 or 2)");
  on_click(close, std::move(_close));
  close->name = "BBB";
  if (account) {
    account->name = "CCC";
    set_text(account, PROTO::money_text(hub->_many));
  }
  if (buy) {
    set_text(buy, PROTO::money_text(_price));
    on_click(buy, std::move(_buy));
  }
  return true;
}

void Point::menu_close(eng::Ref<eng::GameObject>& _menu) {
  show_joystick(true);
  world().time.scale = 1;
  if (_menu) world().destroy(_menu.get());
  // Emptied at once so that menu_open, which refuses while _menu is set, can open a new one.
  _menu.reset();
}

eng::GameObject* Point::menu_panel(const eng::Ref<eng::GameObject>& _menu) {
  eng::GameObject* m = _menu.get();
  eng::GameObject* c1 = m ? m->child(1) : nullptr;
  return c1 ? c1->child(0) : nullptr;
}

}  // namespace game
