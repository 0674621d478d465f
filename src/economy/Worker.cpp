/*
 * Turns the hero's nearness into a fill, a full fill into one try to buy, and a paid try into a
 * switched-on bot. update calls BuyPress, which ends either in BuyDone or in a red fill that a
 * delayed ReturnGreen resets. late_update and the enable callbacks look after the badge, which
 * hangs elsewhere in the scene and so has to be placed and hidden separately.
 */
#include "economy/Worker.h"

#include "characters/HERO.h"
#include "characters/Support.h"
#include "economy/CoinsInformer.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

void paint(eng::Image* img, glm::vec4 c) {
  if (img) img->color = c;
}

}  // namespace

void Worker::start() {
  // The price is written once, so a later change of cost does not reach the text.
  if (count_txt) count_txt->text = std::to_string(cost);
  if (!fillProgress) complain(*this, "Worker", "fillProgress is not set: the fill is not shown");
  paint(fillProgress.get(), ColorGreen);
}

void Worker::update() {
  // After the hero's death nobody stands here until the level reloads.
  if (!HERO::_) return;
  eng::Image* fill = fillProgress.get();
  float d = glm::distance(HERO::_->object().transform.position(), object().transform.position());
  if (d < kReach) {
    if (fill) fill->fill_amount = glm::clamp(fill->fill_amount + kFill_Rate * world().time.dt, 0.0f, 1.0f);
    // After a refused try the fill empties and climbs again while the hero stays; pressOn keeps
    // that second full fill from trying to buy.
    if (fill && fill->fill_amount >= 1 && !pressOn) {
      BuyPress();
      pressOn = true;
    }
  } else {
    if (fill) fill->fill_amount = 0;
    ReturnGreen();
    pressOn = false;
  }
}

void Worker::BuyPress() {
  CoinsInformer* coins = coins_counter(*this, told_);
  // A missing counter is treated like too few coins. With a cost of 100, 100 coins buy and 99 are
  // refused.
  if (!coins || coins->currentMoney < cost) {
    paint(fillProgress.get(), ColorRed);
    invoke("ReturnGreen", 1);
    return;
  }
  coins->MoneyDown(cost);
  BuyDone();
}

void Worker::ReturnGreen() {
  paint(fillProgress.get(), ColorGreen);
  if (fillProgress) fillProgress->fill_amount = 0;
}

void Worker::BuyDone() {
  if (bot)
    bot->set_active(true);
  else
    complain(*this, "Worker", "bot is not set: nothing is switched on");
  object().set_active(false);
}

void Worker::late_update() {
  eng::GameObject* holder = fillProgress ? fillProgress->object().parent() : nullptr;
  eng::RectTransform* rect = holder ? holder->find<eng::RectTransform>() : nullptr;
  eng::Camera* cam = main_camera(world());
  if (!rect || !cam) return;
  glm::vec3 s = cam->world_to_screen(object().transform.position());
  // A place behind the camera has no sensible screen position, so the badge is hidden there.
  holder->set_active(s.z > 0);
  if (s.z > 0) rect->set_screen_position({s.x, s.y});
}

void Worker::on_enable() { show_badge(true); }

void Worker::on_disable() { show_badge(false); }

void Worker::show_badge(bool on) {
  if (eng::GameObject* holder = fillProgress ? fillProgress->object().parent() : nullptr) holder->set_active(on);
}

}  // namespace game
