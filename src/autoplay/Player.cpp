#include "autoplay/Player.h"

#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace game::autoplay {

namespace {

// Where a thumb rests to steer: the lower middle of the screen, clear of the buttons.
constexpr float kThumbX = 0.5f, kThumbY = 0.62f;
constexpr float kReach = 0.12f;   // drag length as a share of the screen width
constexpr int kSettleFrames = 6;  // after a tap, let the screens change before looking again

glm::vec2 thumb(const eng::Input& in) { return {in.screen.x * kThumbX, in.screen.y * kThumbY}; }

}  // namespace

void Player::feed(const eng::World& world, eng::Input& in) {
  // The bot only reads the scene; it needs the non-const finders for that.
  auto& w = const_cast<eng::World&>(world);
  if (hand_ == Hand::Tapping) {
    in.up();
    hand_ = Hand::Free;
    wait_ = kSettleFrames;
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  Want want = decide(w);
  if (want.why != last_why_ && want.why.starts_with("victory")) ++wins_;
  if (want.why.starts_with("tap the help") && wins_ >= kLevels) {
    done_ = true;
    return;
  }
  if (want.why != last_why_) {
    w.log.note("autoplay: " + want.why);
    last_why_ = want.why;
  }
  switch (want.kind) {
    case Want::Kind::Walk:
      walk(w, in, want);
      break;
    case Want::Kind::Tap:
      tap(w, in, want.button);
      break;
    case Want::Kind::TapAt:
      tap_at(in, want.at);
      break;
    case Want::Kind::Drag:
      drag(in, want.at);
      break;
    case Want::Kind::Nothing:
      release(in);
      break;
  }
}

Want Player::decide(eng::World& w) {
  if (auto s = plan_screens(w)) return *s;
  if (auto s = plan_shop(w, memory_)) return *s;
  if (auto s = plan_menus(w)) return *s;
  eng::GameObject* room = current_room();
  if (!room) return {Want::Kind::Nothing, {}, 0, nullptr, "waiting between rooms"};
  if (auto s = plan_construction(w, *room)) return *s;
  if (auto s = plan_printer(w, *room, memory_)) return *s;
  if (auto s = plan_crane(w, *room, memory_)) return *s;
  if (auto s = plan_fuel(w, *room)) return *s;
  if (auto s = plan_paint(w, *room, memory_)) return *s;
  if (auto s = plan_arena(w, *room, memory_)) return *s;
  if (auto s = plan_gate(w, *room)) return *s;
  return {Want::Kind::Nothing, {}, 0, nullptr, "nothing to do in " + room->name};
}

void Player::walk(eng::World& w, eng::Input& in, const Want& want) {
  if (!HERO::_) return release(in);
  glm::vec3 gap = want.to - HERO::_->object().transform.position();
  gap.y = 0;
  float len = glm::length(gap);
  if (len < want.near) return release(in);
  // The joystick turns screen right and up into the camera's heading on the ground.
  float heading = 0;
  if (eng::Camera* cam = main_camera(w)) heading = glm::radians(cam->transform().euler().y);
  glm::vec3 d = gap / len;
  float c = std::cos(heading), s = std::sin(heading);
  glm::vec2 local{c * d.x - s * d.z, s * d.x + c * d.z};
  // Slow down close in, so the hero stops on the spot instead of running past it.
  float reach = kReach * in.screen.x * std::clamp(len, 0.3f, 1.0f);
  glm::vec2 at = thumb(in) + glm::vec2(local.x, -local.y) * reach;
  if (hand_ != Hand::Dragging) {
    release(in);
    in.down(thumb(in));
    hand_ = Hand::Dragging;
    return;
  }
  in.move(at);
}

void Player::tap(eng::World& w, eng::Input& in, eng::GameObject* button) {
  release(in);
  const eng::RectTransform* rt = button ? button->find<eng::RectTransform>() : nullptr;
  if (!rt || !rt->canvas()) return;
  glm::vec4 r = rt->screen_rect();
  in.down({r.x + r.z * 0.5f, in.screen.y - (r.y + r.w * 0.5f)});
  hand_ = Hand::Tapping;
  (void)w;
}

void Player::tap_at(eng::Input& in, glm::vec2 at) {
  release(in);
  in.down(at);
  hand_ = Hand::Tapping;
}

void Player::drag(eng::Input& in, glm::vec2 offset) {
  // The joystick takes the press point as its centre: the drag begins on the next frame.
  if (hand_ != Hand::Dragging) {
    release(in);
    in.down(thumb(in));
    hand_ = Hand::Dragging;
    return;
  }
  in.move(thumb(in) + offset);
}

void Player::release(eng::Input& in) {
  if (hand_ != Hand::Free) in.up();
  hand_ = Hand::Free;
}

}  // namespace game::autoplay
