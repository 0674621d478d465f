#include "economy/StarFly.h"

#include "economy/CoinsInformer.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

// Where the counter shows on the screen: its pivot when it is laid out on a canvas, else its
// position read as screen pixels.
glm::vec2 screen_point(const eng::GameObject& o) {
  if (auto* rt = o.find<eng::RectTransform>(); rt && rt->canvas()) return rt->screen_position();
  return glm::vec2(o.transform.position());
}

}  // namespace

void StarFly::start() {
  CoinsInformer* c = coins_counter(*this, told_);
  if (!c) return;
  if (eng::GameObject* holder = c->holder()) object().set_parent(holder, true);
  target = &c->object();
  object().transform.set_rotation(eng::euler_to_quat({0, 0, world().random.range(0.0f, 360.0f)}));
}

void StarFly::update() {
  if (arrived_) return;
  CoinsInformer* c = coins_counter(*this, told_);
  eng::Camera* camera = main_camera(world());
  // A star made before the counter existed picks it up when it comes.
  if (c && !target) start();
  if (!c || !target || !camera) return;
  glm::vec2 s = screen_point(*target);
  glm::vec3 goal = camera->screen_to_world({s.x, s.y, camera->near_plane});
  float k = glm::clamp(7 * world().time.dt, 0.0f, 1.0f);
  eng::Transform& t = object().transform;
  t.set_position(t.position() + (goal - t.position()) * k);
  glm::vec3 scale = t.local_scale();
  t.set_local_scale(scale + (glm::vec3(0.01f) - scale) * k);
  if (glm::distance(t.position(), goal) < kArrive) {
    arrived_ = true;
    c->MoneyUp(kWorth);
    world().destroy(&object());
  }
}

}  // namespace game
