/*
 * Each frame ie_Run reads JOY's ground vector, gives the Unit's navigation agent a fresh target
 * and moves the camera's parent to the hero. Separately, the trigger callbacks switch the mark of
 * an fx_Area on and off.
 */
#include "characters/HERO.h"

#include "characters/JOY.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace game {

void HERO::awake() {
  _ = this;
  _Unit = object().find<Unit>();
  if (!_Unit) complain(*this, "HERO", "has no Unit on the same object");
  if (eng::GameObject* arrow = object().child(0)) arrow->set_active(false);
}

void HERO::start() { start_routine(ie_Run()); }

void HERO::set_input_speed(float v) {
  if (_) _->_input_speed = v;
}

eng::Routine HERO::ie_Run() {
  for (;;) {
    glm::vec3 v = JOY::_ ? JOY::_->_v_Joy_3d : glm::vec3(0);
    float len = glm::length(v);
    glm::vec3 d = len > 1e-5f ? v / len : glm::vec3(0);
    glm::vec3 here = object().transform.position();
    // Only the stick's direction counts, since d has length 1: a stick of (3, 0, 4) gives (0.6, 0,
    // 0.8) and a target (0.3, 0, 0.4) ahead. With _input_speed 0 the target is the hero's own
    // position.
    if (_Unit && _Unit->_Agent) _Unit->_Agent->set_destination(here + d * 0.5f * _input_speed);
    if (_input_speed > 0)
      if (eng::Camera* cam = main_camera(world()))
        if (eng::GameObject* rig = cam->object().parent()) rig->transform.set_position(here);
    co_await eng::next_frame();
  }
}

// Never finishes. Stop ie_Run before starting this, or its next pass replaces the destination set
// here.
eng::Routine HERO::ie_Stop() {
  if (_Unit && _Unit->_Agent) _Unit->_Agent->set_destination(object().transform.position());
  for (;;) co_await eng::next_frame();
}

eng::GameObject* HERO::area_mark(eng::Collider& other) {
  if (!other.is_trigger() || !has_kind(other.object(), "fx_Area")) return nullptr;
  return other.object().child(0);
}

void HERO::on_trigger_enter(eng::Collider& other) {
  if (eng::GameObject* mark = area_mark(other)) mark->set_active(true);
}

void HERO::on_trigger_exit(eng::Collider& other) {
  if (eng::GameObject* mark = area_mark(other)) mark->set_active(false);
}

}  // namespace game
