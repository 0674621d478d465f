#pragma once
// Animator: plays a Controller's states on the humanoid bones found under its avatar (its own
// object unless told otherwise). The Animation module advances it each frame, on scaled time or,
// with update_on_unscaled_time, on real time, and writes the bones' local rotations (and the
// positions a clip keys), blending cross-fades and layers.
//
// A state, layer or parameter the controller lacks makes the call do nothing, with one log line
// per name naming the object. set_controller reports a missing or broken controller file the
// same way and keeps the controller it had; as a scene field it is a FieldError instead.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/anim/Controller.h"
#include "platform/anim/Humanoid.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace eng {

class Animation;

class Animator : public Behaviour {
 public:
  float speed = 1;
  bool update_on_unscaled_time = false;
  // Horizontal hips motion of the base layer's clips moves this object instead of the hips.
  bool apply_root_motion = false;
  Ref<GameObject> avatar;  // where the bones are looked for; empty: this object

  bool set_controller(const std::string& name);
  const std::string& controller_name() const { return controller_name_; }
  void set_controller_field(const std::string& name);  // the scene field; throws FieldError
  const Controller* controller() const { return ctrl_; }
  void set_avatar(GameObject* root);  // looks the bones up again
  GameObject* bone(Bone b);

  // Switches at once. normalized_time < 0 keeps the time when the state is already playing and
  // starts others at 0.
  void play(std::string_view state, int layer = 0, float normalized_time = -1);
  // Fades from what the layer shows now to `state` over `seconds` of animator time. Asking for the
  // state already playing or being faded to does nothing.
  void cross_fade(std::string_view state, float seconds, int layer = 0);

  void set_float(std::string_view name, float v);
  float get_float(std::string_view name) const;
  void set_bool(std::string_view name, bool v) { set_float(name, v ? 1.0f : 0.0f); }
  bool get_bool(std::string_view name) const { return get_float(name) != 0; }
  void set_trigger(std::string_view name) { set_float(name, 1); }

  int layer_count() const { return static_cast<int>(layers_.size()); }
  float layer_weight(int layer) const;
  void set_layer_weight(int layer, float w);  // clamped to 0..1; the base layer always counts fully
  // The state being played or faded to, and its time in lengths of its clip (1.5: half-way
  // through the second loop).
  std::string_view current_state(int layer = 0) const;
  float normalized_time(int layer = 0) const;
  bool in_transition(int layer = 0) const;
  bool has_state(std::string_view state, int layer = 0) const;

  // Moves every layer on by dt seconds (times speed) and poses the bones: the module's call.
  void advance(float dt);

  void on_enable() override;
  void on_disable() override;

 protected:
  void on_detach() override;

 private:
  friend class Animation;
  // What a layer plays: a state, or a fade into one.
  struct Play {
    int state = -1;  // -1: the rest pose
    float time = 0;  // seconds of clip time into the state
    int from = -1;   // state faded from; -1 with fade_len > 0 fades from `snapshot`
    float from_time = 0;
    float fade = 0, fade_len = 0;
  };
  // On a line of its own: a frame reads only the part ahead of the snapshot.
  struct alignas(64) Run : Play {
    float weight = 1;
    // What the layer showed last is kept as how it was made, not as a pose: a fade that
    // starts in the middle of another is the only reader, and writing a pose a layer every
    // frame made the animation walk a large scene's heaviest writer. snapshot_shown: the last
    // pose shown was taken into the snapshot since.
    Play shown;
    bool snapshot_shown = false;
    Pose snapshot;
  };
  bool use(const Controller* c);
  void bind();
  void warm() const;  // asks for what advance() touches beyond the animator itself
  void reset_layers();
  void sample_state(int layer, int state, float time, Pose& out) const;
  // A layer's pose for what it plays (now, or last shown): its state sampled, faded from the
  // state it left or from the layer's snapshot.
  void play_pose(int layer, const Play& p, Pose& out) const;
  float state_rate(int layer, int state) const;
  void run_transitions(int layer);
  void start_fade(int layer, int state, float seconds);
  Pose shown_pose(int layer) const;
  void root_motion(const Controller::State& s, float t0, float t1);
  bool layer_ok(int layer, const char* call) const;
  void warn(const std::string& what) const;

  std::string controller_name_;
  const Controller* ctrl_ = nullptr;
  Animation* anim_ = nullptr;
  std::size_t index_ = 0;  // in the module's animator list
  std::vector<Run> layers_;
  std::vector<float> params_;
  std::array<Ref<GameObject>, kBoneCount> bones_;
  Pose rest_;
  bool bound_ = false;
  mutable std::vector<std::string> warned_;
};

}  // namespace eng
