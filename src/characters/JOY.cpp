/*
 * Turns a press and drag into a direction that HERO and Bot read from _v_Joy_3d. The routine ie_A
 * waits for a press outside the interface, fixes the base there, then follows the pointer until
 * release. The base is kept in canvas units relative to the camera and converted back to world
 * space each frame, so it travels with the camera. PROTO's widget is only the picture: without it
 * the vectors are still computed.
 */
#include "characters/JOY.h"

#include <cmath>

#include "characters/Support.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"

namespace game {

void JOY::awake() { _ = this; }

void JOY::start() { start_routine(ie_A()); }

// Looked up afresh on each call, and any link in the chain may be null, so callers test each
// pointer.
JOY::Frame JOY::frame() const {
  Frame f;
  f.widget = PROTO::_ ? PROTO::_->_ui_Joystick.get() : nullptr;
  f.base = f.widget ? f.widget->child(0) : nullptr;
  f.knob = f.base ? f.base->child(0) : nullptr;
  if (f.widget) f.canvas = f.widget->find_in_parents<eng::Canvas>();
  if (!f.canvas) f.canvas = m_Raycaster.get();
  return f;
}

bool JOY::on_interface(glm::vec2 px) const {
  if (!world().ui) return false;
  eng::Graphic* g = world().ui->hit(px);
  if (!g) return false;
  return !m_Raycaster || g->object().is_descendant_of(&m_Raycaster->object());
}

void JOY::show(bool on) const {
  if (eng::GameObject* w = frame().widget) w->set_active(on);
}

glm::vec3 JOY::pointer() const { return glm::vec3(world().input.pointer, 0); }

// A 60 degree view is about 2.31 units tall at distance 2, so with a reference height of 2960 one
// canvas unit is about 0.00078 world units.
float JOY::canvas_scale(const eng::Camera& cam, const eng::Canvas* canvas) const {
  glm::vec2 screen = world().input.screen;
  // 2960 reference pixels tall when no canvas says otherwise: the game's reference
  // resolution, matched by height.
  float ref_h = canvas ? canvas->reference_size(screen).y : 2960.0f;
  float view_h = cam.orthographic ? 2 * cam.orthographic_size
                                  : 2 * kPlaneDistance * std::tan(glm::radians(cam.field_of_view) * 0.5f);
  return ref_h > 0 ? view_h / ref_h : 1;
}

glm::vec3 JOY::base_world(const eng::Camera& cam, const Frame& f) const {
  const eng::Transform& t = cam.transform();
  return t.position() +
         t.rotation() * (glm::vec3(0, 0, kPlaneDistance) + canvas_scale(cam, f.canvas) * base_on_canvas_);
}

// The inverse of base_world: both must use the same scale and plane distance, or the base would
// jump away from the press.
void JOY::set_base(const eng::Camera& cam, const Frame& f, glm::vec3 world_point) {
  const eng::Transform& t = cam.transform();
  glm::vec3 in_cam = glm::inverse(t.rotation()) * (world_point - t.position());
  base_on_canvas_ = (in_cam - glm::vec3(0, 0, kPlaneDistance)) / canvas_scale(cam, f.canvas);
}

void JOY::draw(const eng::Camera& cam, const Frame& f) const {
  if (eng::RectTransform* rt = f.base ? f.base->find<eng::RectTransform>() : nullptr)
    rt->set_screen_position(glm::vec2(cam.world_to_screen(base_world(cam, f))));
  if (eng::RectTransform* rt = f.knob ? f.knob->find<eng::RectTransform>() : nullptr)
    rt->set_screen_position(glm::vec2(cam.world_to_screen(knob_world_)));
}

eng::Routine JOY::ie_A() {
  if (!PROTO::_ || !PROTO::_->_ui_Joystick)
    complain(*this, "JOY", "PROTO._ui_Joystick is not set: the joystick is not drawn");
  if (!m_Raycaster) complain(*this, "JOY", "m_Raycaster is not set: presses are tested against every canvas");
  show(false);
  _v_Start = pointer();
  for (;;) {
    const eng::Input& in = world().input;
    eng::Camera* cam = main_camera(world());
    if (!in.pressed || on_interface(in.press) || !cam) {
      if (in.pressed && !cam && !warned_) {
        warned_ = true;
        complain(*this, "JOY", "no main camera: the joystick cannot place itself");
      }
      co_await eng::next_frame();
      continue;
    }
    show(_show);
    _v_Start = glm::vec3(in.press, 0);
    // The pointer is projected with the same depth of 1 further down, so base and pointer lie on
    // one plane and the gap between them is pure drag.
    set_base(*cam, frame(), cam->screen_to_world(glm::vec3(in.press, 1)));
    knob_world_ = base_world(*cam, frame());
    draw(*cam, frame());
    for (;;) {
      if (world().input.released) {
        show(false);
        // Zeroed on release because HERO and Bot poll the ground vector and would otherwise keep
        // running in the last direction.
        _v_Joy_2d = _v_Joy_3d = glm::vec3(0);
        co_await eng::next_frame();
        _v_Start = pointer();
        break;
      }
      // HERO::ie_Run moves the camera rig during the frame, so the base is worked out after that
      // move.
      co_await eng::end_of_frame();
      cam = main_camera(world());
      if (!cam) {
        _v_Joy_2d = _v_Joy_3d = glm::vec3(0);
      } else {
        Frame f = frame();
        glm::vec3 base = base_world(*cam, f);
        glm::vec3 here = pointer();
        glm::vec3 gap = here - _v_Start;
        if (glm::dot(gap, gap) < 1e-10f) {
          knob_world_ = base;
          _v_Joy_2d = _v_Joy_3d = glm::vec3(0);
        } else {
          _v_Delta = cam->screen_to_world(glm::vec3(world().input.pointer, 1)) - base;
          float len2 = glm::dot(_v_Delta, _v_Delta);
          // An offset that is too long keeps its direction and shrinks to the reach: a length of
          // 0.05 is multiplied by 0.4 to give 0.02.
          knob_world_ = base + (len2 <= kKnobReach * kKnobReach ? _v_Delta : _v_Delta * (kKnobReach / std::sqrt(len2)));
          // The base's own axes are the camera's; its units are the canvas's times every
          // scale between the canvas and the base.
          glm::vec3 units(canvas_scale(*cam, f.canvas));
          for (eng::GameObject* o = f.base; o && o != (f.canvas ? &f.canvas->object() : nullptr); o = o->parent())
            units *= o->transform.local_scale();
          glm::vec3 along = glm::inverse(cam->transform().rotation()) * (knob_world_ - base);
          glm::vec3 local(0);
          // An axis with zero scale stays 0 instead of being divided by zero.
          for (int i = 0; i < 3; ++i)
            if (units[i] != 0) local[i] = along[i] / units[i];
          _v_Joy_2d = {local.x, local.y, 0};
          float heading = cam->transform().euler().y;
          // Only the heading is applied, so a tilted camera still gives a level direction. At
          // heading 90, a push straight up, (0, 1), becomes (1, 0, 0).
          _v_Joy_3d = eng::euler_to_quat({0, heading, 0}) * glm::vec3(local.x, 0, local.y);
        }
        draw(*cam, f);
      }
      co_await eng::next_frame();
    }
  }
}

}  // namespace game
