#include "flow/LEVEL.h"

#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/render/TextPlace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"
#include "production/Reach.h"

namespace game {

void LEVEL::awake() { _ = this; }

void LEVEL::start() {
  eng::GameObject* game_screen = PROTO::_ ? PROTO::_->_ui_Game.get() : nullptr;
  eng::GameObject* label = game_screen && game_screen->child(1) ? game_screen->child(1)->child(0) : nullptr;
  _txt_ui_Detail = label ? label->find<eng::Text>() : nullptr;
  if (_txt_ui_Detail) _txt_ui_Detail->text = "LALALA";
  Reach::add_rings(object());
}

void LEVEL::late_update() {
  if (!_txt_ui_Detail || !GAME::_) return;
  eng::GameObject* holder = _txt_ui_Detail->object().parent();
  eng::GameObject* area = object().child(0);
  if (!holder || !area) return;
  glm::vec3 p = GAME::_->fn_World_to_Screen(area->transform.position() + glm::vec3(0, 3, 0));
  // The offset is in screen pixels; the label lives in the canvas's reference pixels, so it is
  // scaled back, or the label would drift off the construction on any other screen size.
  auto* rect = holder->find<eng::RectTransform>();
  eng::Canvas* canvas = rect ? rect->canvas() : nullptr;
  float scale = canvas ? canvas->scale_factor(world().input.screen) : 1;
  holder->transform.set_local_position({p.x / scale, p.y / scale, 0});
  // Kept inside the screen and off the interface's panels, or hidden while there is no room.
  auto* label = _txt_ui_Detail->object().find<eng::RectTransform>();
  if (!label || !world().ui) return;
  bool clear = false;
  glm::vec2 screen = world().input.screen;
  glm::vec2 shift =
      eng::clear_shift(label->screen_rect(), screen, world().ui->panel_rects(_txt_ui_Detail.get()), clear);
  holder->transform.set_local_position({(p.x + shift.x) / scale, (p.y + shift.y) / scale, 0});
  if (_txt_ui_Detail->enabled() != clear) _txt_ui_Detail->set_enabled(clear);
}

}  // namespace game
