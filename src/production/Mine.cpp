/*
 * Gives out the entries of _item_S in order, one per run of ie_A, which clones the entry above the
 * mine and squashes the mine. update() then eases the scale back to 1, and using the last entry
 * destroys the mine.
 */
#include "production/Mine.h"

#include "characters/Support.h"
#include "flow/GAME.h"
#include "platform/physics/Collider.h"

namespace game {

void Mine::awake() {
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(1);
  _col = sphere;
  if (_item_S.empty()) complain(*this, "Mine", "_item_S is empty: every use of this mine gives nothing");
}

void Mine::update() {
  eng::Transform& t = object().transform;
  // Closes a share of the gap each frame: at a frame time of 0.1 a height of 0.5 becomes 0.6. The
  // clamp stops a long frame from overshooting.
  float k = glm::clamp(2 * world().time.dt, 0.0f, 1.0f);
  glm::vec3 s = t.local_scale();
  t.set_local_scale(s + (glm::vec3(1) - s) * k);
}

eng::Routine Mine::ie_A() {
  if (_item_S.empty()) co_return;
  eng::Ref<eng::GameObject> item = _item_S.front();
  _item_S.erase(_item_S.begin());
  eng::Transform& t = object().transform;
  eng::Random& rnd = world().random;
  glm::vec3 euler;
  for (int i = 0; i < 3; ++i) euler[i] = static_cast<float>(rnd.range(0, 360));
  if (item)
    world().clone(*item, t.position() + glm::vec3(0, 1, 0), eng::euler_to_quat(euler),
                  GAME::_ ? &GAME::_->object() : nullptr);
  else
    complain(*this, "Mine", "an entry of _item_S names no object; this use gives nothing");
  t.set_local_scale({1, 0.5f, 1});
  if (_item_S.empty()) world().destroy(&object());
}

}  // namespace game
