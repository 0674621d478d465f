/*
 * Compares PROTO's account and victory screen with the previous frame, once a frame. A rise of the
 * balance goes into earned_, and the victory screen's appearance starts a routine that copies that
 * sum and counts up to it. The end of a room is not polled: GAME calls room_done when its routine
 * leaves the room.
 */
#include "flow/Celebrate.h"

#include <cmath>

#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

constexpr float kSoundLife = 3;  // seconds a jingle's object stays

bool active(const eng::Ref<eng::GameObject>& o) { return o && o->active_in_hierarchy(); }

void set_earned(const eng::Ref<eng::GameObject>& label, float amount) {
  if (eng::Text* t = label ? label->find<eng::Text>() : nullptr)
    t->text = "+" + std::to_string(static_cast<long>(std::lround(amount))) + "$";
}

}  // namespace

// With a parent, the position is local to it and is set again after cloning; without one it is a
// world position.
void Celebrate::burst(glm::vec3 at, eng::GameObject* parent) {
  if (!_pref_Fx) return;
  eng::GameObject* fx = world().clone(*_pref_Fx, at, glm::quat(1, 0, 0, 0), parent);
  if (fx && parent) fx->transform.set_local_position(at);
}

void Celebrate::late_update() {
  PROTO* hub = PROTO::_.get();
  if (hub) {
    // The starting -1 makes the first frame only record the balance, so money already held is not
    // counted. Balances of 100, 150, 120 and 130 give 50 + 10 = 60: spending does not lower the
    // sum.
    if (last_many_ >= 0 && hub->_many > last_many_) earned_ += hub->_many - last_many_;
    last_many_ = hub->_many;
  }

  bool shown = hub && active(hub->_ui_Vic);
  if (shown && !victory_) start_routine(run_victory());
  victory_ = shown;
}

void Celebrate::room_done(int i) {
  eng::GameObject* root = LEVEL::_ ? &LEVEL::_->object() : nullptr;
  // Child 0 of the root is the construction area, so room numbers start at 1.
  eng::GameObject* room = root && i > 0 ? root->child(static_cast<std::size_t>(i)) : nullptr;
  if (!room) return;
  eng::GameObject* area = root->child(0);
  eng::GameObject* built = area ? area->child(static_cast<std::size_t>(i)) : nullptr;
  if (built && built->child_count() > 0)
    burst(built->transform.position() + glm::vec3(0, 3, 0));
  else if (area)
    burst(area->transform.position() + glm::vec3(0, 3, 0));
  if (eng::GameObject* gate = room->child(0)) burst(gate->transform.position() + glm::vec3(0, 2.5f, 0));
  if (_pref_Sound)
    if (eng::GameObject* s = world().clone(*_pref_Sound, GAME::_ ? &GAME::_->object() : nullptr))
      world().destroy(s, kSoundLife);
}

eng::Routine Celebrate::run_victory() {
  set_earned(_ui_Earned, 0);
  eng::Camera* cam = main_camera(world());
  eng::Ref<eng::GameObject> eye = cam ? &cam->object() : nullptr;
  float total = earned_;
  // With the default 1.5 seconds, bursts fall due at 0, 0.4, 0.8 and 1.2.
  for (float t = 0, next_burst = 0; t < _count_time;) {
    if (t >= next_burst && eye) {
      // In front of the camera, spread across the picture, under the screen's tint.
      float side = std::fmod(next_burst * 7.3f, 3.0f) - 1.5f;
      burst({side, -1.2f, 7}, eye.get());
      next_burst += 0.4f;
    }
    t += world().time.dt;
    set_earned(_ui_Earned, total * std::min(1.0f, t / _count_time));
    co_await eng::next_frame();
  }
  set_earned(_ui_Earned, total);
}

}  // namespace game
