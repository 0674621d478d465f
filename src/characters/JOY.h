#pragma once
// JOY: the floating joystick. A press outside the interface puts the joystick under the finger;
// the knob follows the finger up to 0.02 world units from the base, and at the end of each frame
// the knob's offset is published in the joystick's own plane (_v_Joy_2d) and as a ground
// direction turned by the camera's heading (_v_Joy_3d).
//
// The picture is PROTO._ui_Joystick: its child 0 is the base, the base's child 0 the knob. The
// canvas stands in front of the main camera at plane distance 2, so the joystick's plane is the
// camera's and its units are the canvas's reference pixels scaled into the world.
#include "platform/core/World.h"

namespace eng {
class Camera;
class Canvas;
}  // namespace eng

namespace game {

class JOY : public eng::Behaviour {
 public:
  static inline eng::Ref<JOY> _;
  static constexpr float kPlaneDistance = 2;
  static constexpr float kKnobReach = 0.02f;

  bool _show = true;
  eng::Ref<eng::Canvas> m_Raycaster;
  glm::vec3 _v_Start{0};
  glm::vec3 _v_Delta{0};
  glm::vec3 _v_Joy_2d{0};
  glm::vec3 _v_Joy_3d{0};

  void awake() override;
  void start() override;

  eng::Routine ie_A();

 private:
  struct Frame {
    eng::GameObject* widget = nullptr;
    eng::GameObject* base = nullptr;
    eng::GameObject* knob = nullptr;
    eng::Canvas* canvas = nullptr;
  };
  Frame frame() const;
  bool on_interface(glm::vec2 px) const;
  void show(bool on) const;
  glm::vec3 pointer() const;
  // World units per canvas unit with the canvas `kPlaneDistance` in front of the camera.
  float canvas_scale(const eng::Camera& cam, const eng::Canvas* canvas) const;
  glm::vec3 base_world(const eng::Camera& cam, const Frame& f) const;
  void set_base(const eng::Camera& cam, const Frame& f, glm::vec3 world);
  void draw(const eng::Camera& cam, const Frame& f) const;

  // The base's place in the canvas's own space, so it rides with the camera as the canvas does.
  glm::vec3 base_on_canvas_{0};
  glm::vec3 knob_world_{0};
  bool warned_ = false;
};

}  // namespace game
