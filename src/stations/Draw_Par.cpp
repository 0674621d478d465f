#include "stations/Draw_Par.h"

#include "flow/PROTO.h"
#include "stations/Draw.h"

namespace game {

void Draw_Par::awake() {
  object().set_layer(kLayer);
  auto* rb = object().add<eng::Rigidbody>();
  rb->set_interpolate(true);
  rb->set_continuous(true);
  _Rig = rb;
  auto* col = object().add<eng::SphereCollider>();
  col->set_radius(0);
  _Col = col;
  // The history starts where the ball is born, so a strike in its first frame casts no ray
  // from the world's origin.
  _v_Lost.assign(5, object().transform.position());
  float sway = PROTO::shape(&PROTO::_cur_Zig_Zag, 5 * static_cast<float>(world().time.time));
  glm::quat turn = eng::euler_to_quat({0, static_cast<float>(world().random.range(-3, 2)), 0});
  rb->set_velocity(object().transform.rotation() * turn * glm::vec3(0, 9, 2 * (1 + sway)));
}

void Draw_Par::update() {
  _v_Lost[0] = _v_Lost[1];
  _v_Lost[1] = _v_Lost[2];
  _v_Lost[2] = object().transform.position();
  if (_v_Lost[2].y < kFloor) world().destroy(&object());
}

void Draw_Par::on_collision_enter(const eng::Collision& c) {
  if (!c.collider || c.collider->object().name != "MODEL_DRAW") return;
  if (_Col) _Col->set_enabled(false);
  glm::vec3 m = _v_Lost[2] - _v_Lost[1];
  eng::Physics* physics = world().physics;
  // Only a mesh has texture coordinates: a ray that meets anything else first paints nothing.
  if (physics && physics->raycast(_v_Lost[2] - kRay_Back * m, m, kRay_Length, eng::kDefaultRaycastLayers, _hit) &&
      _hit.collider && _hit.collider->kind() == eng::Collider::Kind::Mesh) {
    if (Draw::_) Draw::_->_hit_uv_S.push_back(_hit.uv2);
    if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);
  }
  world().destroy(&object());
}

}  // namespace game
