#pragma once
// Kran: the tower crane that closes a crane room. At its first frame it takes the pieces of its
// room's building out of the construction area and keeps them hidden; a character who stands at
// its foot for a moment starts the crane mini-game (ie_Cran, in Kran_Cran.cpp): the camera flies
// into the cabin, a transport drives each piece in, the player swings the crane and runs the
// winch trolley with the joystick, taps the cabin button to lower the hook onto the piece, swings
// it over its place and taps again to set it down. Skipping the room puts every piece back in
// its place and takes the player out of the cabin.
//
// Layout by child index: 0 the cabin (its child 0 the control desk with the cabin button, the
// stick at index 1 and three text bubbles), 1 the winch trolley (child 0 the rope, child 1 the
// hook, whose child 1 holds the right and left arrows), 2 the crane model (its child 0/3 is
// hidden while the player sits in the cabin); a searchlight among the descendants. The crane is
// a direct child of a room; child 0 of the room is the exit gate.
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

namespace eng {
class Light;
class MeshRenderer;
class Outline;
class SphereCollider;
}  // namespace eng

namespace game {

class Sms;
class Stack_Detail;

class Kran : public eng::Behaviour {
 public:
  static constexpr float kRadius = 1;
  static constexpr float kOn_Target = 0.55f;  // hook to target, metres; exactly this far is off
  static constexpr float kHook_Top = 3.5f;    // rope length with the hook up, metres
  static constexpr float kHook_Drop = 4.6f;   // how much further the hook goes down in 1 s

  eng::Ref<eng::GameObject> _pref_par_Electric;
  eng::Ref<eng::GameObject> _pref_Trans;
  std::vector<eng::MaterialPtr> _mat_But;  // [0] aim on target, [1] off target
  eng::Ref<eng::GameObject> _Next;
  eng::Ref<eng::SphereCollider> _Col;
  eng::Curve _cur_Cam;
  eng::Curve _cur_Desk;
  // The reward display is reached through its registered operation AddMoney.
  eng::Ref<eng::Behaviour> itemPlace;
  std::vector<eng::Ref<Stack_Detail>> _stack_Detail_S;  // last child of the group first
  int _detail_count = 0;
  eng::Ref<eng::GameObject> _Room_Detail;
  eng::Ref<eng::GameObject> _Room_Level;
  bool _in_b_Down = false;
  eng::Ref<eng::GameObject> _in_Stick;
  eng::Ref<eng::MeshRenderer> _in_Butt;
  eng::Ref<eng::Light> _Light;
  eng::Ref<eng::GameObject> _Cabina, _Lebedka, _Rope, _Kruk;
  std::vector<eng::Ref<Sms>> _sms_L;  // [0] score (kept hidden), [1] "swipe\nto move", [2] "press"
  int _corr_Cran = 0;

  void awake() override;
  void start() override;
  void update() override;

  eng::Routine ie_Start();
  // Ends at once while another runs, or once the crane is spent (its sphere disabled).
  eng::Routine ie_Cran();
  void fn_Over();
  void fn_Input(Stack_Detail* _stack_det);
  float fn_Target_Dist(glm::vec3 _v_A, glm::vec3 _v_B);

 private:
  // The mini-game: into the cabin, one round per piece (last child of the group first: the
  // transport brings it, the hook takes it, the hook sets it down), back to the hero. The steps
  // below are its parts; the waits between them are all in run_sequence.
  eng::Routine run_sequence();
  struct Pose {
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};
  };
  struct Lane {
    glm::vec3 from, to;
  };
  enum class Phase { Hook, Place };
  enum class Lowered { On, There, Stopped };
  // Takes the player's seat: the hero stops, the camera moves into the cabin (where it was on
  // its rig is returned), the desk's bubbles get their texts.
  Pose seat();
  void fly_in(const Pose& _from, float _t);
  void ready_to_work();
  void slide_desk(float _t, bool _in);
  // Puts the piece on a new transport at the start of its lane.
  Lane bring_in(Stack_Detail& _piece, int _i);
  void drive_in(const Lane& _lane, float _t);
  // The player aims at the piece, or with it at its place.
  void aim(Stack_Detail& _piece, Phase _phase);
  void pressed(Stack_Detail& _piece, Phase _phase);
  // One frame of the hook going down: it got there (the piece is taken or set down), it was
  // stopped (by something else than the piece, or the piece crashed), or it goes on.
  Lowered lowered(Stack_Detail& _piece, Phase _phase, int _i);
  void take(Stack_Detail& _piece, int _i);
  void set_down(Stack_Detail& _piece, int _i);
  void show_progress();
  void hero_back();
  Pose unseat();
  void fly_out(const Pose& _from, float _s);

  // The rig, the desk and the hero as they must be outside the mini-game.
  void leave_cabin();
  void switch_light(bool _on);
  void show_desk(bool _shown);
  void bubbles_off();
  void show_arrows(bool _right, bool _left);
  void hook_at(glm::vec3 _local);
  void hook_lower(float& _t);
  void top_bar_to_area();
  void drop_props();
  void send_event(const std::string& _suffix) const;
  void show_banner(const std::string& _text);
  void piece_built(Stack_Detail& _d);
  // Writes the placed count over the construction: at the room's start and after each piece.
  void detail_label();
  glm::vec3 hook_position() const;
  glm::vec3 place_of(const Stack_Detail& _d) const;
  eng::GameObject* desk() const;
  eng::GameObject* shell() const;
  eng::GameObject* arrow(std::size_t _i) const;
  Sms* bubble(std::size_t _i) const;

  eng::RoutineRef run_;
  bool seated_ = false;  // from the start of the mini-game until the camera is back on the hero
  // What the mini-game changed and must give back, also when the room is skipped.
  eng::Ref<eng::GameObject> cam_, cam_rig_;
  // The camera flies back to where it sat on its rig, whatever that rig's layout.
  float fov0_ = 60;
  glm::vec3 cam_pos0_{0};
  glm::quat cam_rot0_{1, 0, 0, 0};
  eng::Ref<eng::GameObject> trans_, marker_, ghost_;
  eng::Ref<eng::Outline> outline_;
};

}  // namespace game
