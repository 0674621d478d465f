#include "production/Stack.h"

#include "characters/HERO.h"
#include "flow/GAME.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Stack::awake() {
  _Rig = object().add<eng::Rigidbody>();
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(0.3f);
  std::vector<eng::Collider*> found;
  object().find_all_in_children(found);
  _col_L.clear();
  for (eng::Collider* c : found)
    if (c->enabled()) _col_L.emplace_back(c);
}

void Stack::fn_On_Collider_S(bool _b) {
  for (auto& c : _col_L)
    if (c) c->set_enabled(_b);
}

eng::Routine Stack::ie_Droop() {
  eng::Random& rnd = world().random;
  eng::Transform& t = object().transform;
  t.translate({0, 1, 0});
  if (_Rig) {
    float a = static_cast<float>(rnd.range(-10, 10));
    float b = static_cast<float>(rnd.range(-10, 10));
    float c = static_cast<float>(rnd.range(-10, 10));
    _Rig->set_angular_velocity({a, b, c});
    float d = static_cast<float>(rnd.range(-5, 5));
    float e = static_cast<float>(rnd.range(0, 20));
    float f = static_cast<float>(rnd.range(-5, 5));
    // Whoever drops the item, it is thrown along the hero's facing.
    glm::vec3 ahead = HERO::_ ? HERO::_->object().transform.forward() : glm::vec3(0);
    _Rig->set_velocity(2.0f * ahead + 0.1f * glm::vec3(d, e, f));
  }
  while (t.position().y > 0.5f) co_await eng::next_frame();
}

void Stack::fn_Destroy() {
  eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
  for (auto& p : _pref_Item_S)
    if (p) world().clone(*p, object().transform.position(), object().transform.rotation(), parent);
}

}  // namespace game
