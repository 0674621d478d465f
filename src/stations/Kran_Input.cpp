/*
 * Polls once per frame for a press that hits the button, by a ray from the main camera. awake
 * finds the crane and gives it the desk's parts; from then on a hit sets the crane's flag and
 * sinks the cap, which update eases back up.
 */
#include "stations/Kran_Input.h"

#include "characters/Support.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "stations/Kran.h"

namespace game {

void Kran_Input::awake() {
  eng::GameObject* desk = object().parent();
  _Kran = desk ? desk->find_in_parents<Kran>() : nullptr;
  if (!_Kran) {
    complain(*this, "Kran_Input", "no Kran among its parents: the button does nothing");
    return;
  }
  _Kran->_in_Stick = desk->child(1);
  _Kran->_in_Butt = object().find<eng::MeshRenderer>();
  desk->set_active(false);
}

bool Kran_Input::pressed_here() const {
  const eng::Input& in = world().input;
  if (!in.pressed || in.pointer_on_ui || !world().physics) return false;
  eng::Camera* cam = main_camera(world());
  if (!cam) return false;
  eng::CameraRay ray = cam->screen_ray(in.press);
  // The ray must meet colliders where their objects stand now, not where physics last saw them.
  world().physics->sync_transforms();
  eng::RayHit hit;
  if (!world().physics->raycast(ray.origin, ray.direction, hit)) return false;
  if (!hit.collider) return false;
  eng::GameObject& o = hit.collider->object();
  return &o == &object() || o.is_descendant_of(&object());
}

void Kran_Input::update() {
  // Presses reach the button through its own ray: the engine sends no presses to colliders.
  if (pressed_here()) on_pointer_down();
  if (eng::GameObject* cap = object().child(0)) {
    eng::Transform& t = cap->transform;
    // The clamp stops a long frame from overshooting: at dt 0.02 the cap covers a tenth of the
    // remaining way (0.22 to 0.242), from dt 0.2 up all of it.
    float k = glm::clamp(5 * world().time.dt, 0.0f, 1.0f);
    t.set_local_position(t.local_position() + (glm::vec3(0, kCap_Up, 0) - t.local_position()) * k);
  }
}

void Kran_Input::on_pointer_down() {
  if (PROTO::_) PROTO::_->fn_Audio(3);
  if (_Kran) _Kran->_in_b_Down = true;
  if (eng::GameObject* cap = object().child(0)) cap->transform.set_local_position({0, kCap_Down, 0});
}

}  // namespace game
