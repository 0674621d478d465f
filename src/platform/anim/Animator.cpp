/*
 * Plays a controller's state machine on each layer and writes the blended result to the bones'
 * local transforms. advance() is the frame's path: layer by layer it may start a transition, moves
 * the clip times, samples a pose begun from rest_ and overlays it on the layers before. use()
 * rebuilds params_ and layers_ along with the controller, since both follow its numbering. bind()
 * finds the bones and takes their rest values, put off until bone() or advance() needs them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"

namespace eng {

namespace {

// fmod keeps the sign of t, so a loop played backwards needs the extra length: -0.25 in a 1 s clip
// gives 0.75. Without loop, the clip holds its first or last moment.
float clip_time(const Controller::State& s, float t) {
  float len = s.clip->length;
  if (s.loop) {
    float u = std::fmod(t, len);
    return u < 0 ? u + len : u;
  }
  return std::clamp(t, 0.0f, len);
}

// Parents come before children, and the first object found for a bone keeps the slot; later ones
// are passed over, but their children are still searched.
void collect(GameObject* o, std::array<Ref<GameObject>, kBoneCount>& bones) {
  if (auto b = bone_from_name(o->name)) {
    auto& slot = bones[static_cast<int>(*b)];
    if (!slot) slot = Ref<GameObject>(o);
  }
  for (GameObject* c : o->children()) collect(c, bones);
}

}  // namespace

// The whole text is the key, so play and cross_fade each report the same missing state once. use()
// empties the list.
void Animator::warn(const std::string& what) const {
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  world().log.line("anim: " + object().path() + ": " + what);
}

bool Animator::set_controller(const std::string& name) {
  Animation* anim = world().anim;
  if (!anim) {
    controller_name_ = name;
    return false;
  }
  std::string error;
  const Controller* c = anim->controller(name, error);
  if (!c) {
    world().log.line("anim: " + object().path() + ": controller " + name + ": " + error);
    return false;
  }
  controller_name_ = name;
  return use(c);
}

void Animator::set_controller_field(const std::string& name) {
  controller_name_ = name;
  ctrl_ = nullptr;
  if (name.empty() || !world().anim) return;
  std::string error;
  const Controller* c = world().anim->controller(name, error);
  if (!c) throw FieldError("controller " + name + ": " + error);
  use(c);
}

// Values are copied in the controller's order, so an index from parameter(), a condition or
// speed_param fits params_ directly. Parameters and layer weights set earlier are lost.
bool Animator::use(const Controller* c) {
  ctrl_ = c;
  warned_.clear();
  params_.clear();
  for (auto& [n, v] : c->parameters) params_.push_back(v);
  reset_layers();
  return true;
}

void Animator::reset_layers() {
  layers_.assign(ctrl_ ? ctrl_->layers.size() : 0, Run{});
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    layers_[l].state = ctrl_->layers[l].default_state;
    layers_[l].weight = ctrl_->layers[l].weight;
  }
}

void Animator::set_avatar(GameObject* root) {
  avatar = Ref<GameObject>(root);
  bound_ = false;
}

// The rest pose is whatever the bones hold at this moment. Missing bones get identity values, so
// the arrays stay indexed by Bone.
void Animator::bind() {
  bones_ = {};
  GameObject* root = avatar ? avatar.get() : &object();
  collect(root, bones_);
  for (int i = 0; i < kBoneCount; ++i) {
    GameObject* b = bones_[i].get();
    rest_.rot[i] = b ? b->transform.local_rotation() : glm::quat(1, 0, 0, 0);
    rest_.pos[i] = b ? b->transform.local_position() : glm::vec3(0);
  }
  rest_.rot_mask = rest_.pos_mask = 0;
  // What was shown belonged to the earlier bones; with shown.state at -1, shown_pose() gives the
  // new rest pose.
  for (auto& r : layers_) {
    r.shown = Play{};
    r.snapshot_shown = false;
  }
  bound_ = true;
  if (!ctrl_) return;
  std::string missing;
  for (int i = 0; i < kBoneCount; ++i)
    if (!bones_[i] && ((ctrl_->rot_mask | ctrl_->pos_mask) & (1u << i)))
      missing += std::string(missing.empty() ? "" : ", ") + bone_name(static_cast<Bone>(i));
  if (!missing.empty()) warn("no bone " + missing + " under " + root->path());
}

GameObject* Animator::bone(Bone b) {
  if (!bound_) bind();
  int i = static_cast<int>(b);
  return i >= 0 && i < kBoneCount ? bones_[i].get() : nullptr;
}

bool Animator::layer_ok(int layer, const char* call) const {
  if (!ctrl_) {
    warn(std::string(call) + ": no controller");
    return false;
  }
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    warn(std::string(call) + ": no layer " + std::to_string(layer) + " in controller " + ctrl_->name);
    return false;
  }
  return true;
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
  if (!layer_ok(layer, "play")) return;
  int s = ctrl_->layers[layer].find(state);
  if (s < 0) {
    warn("play: no state \"" + std::string(state) + "\" in layer " + std::to_string(layer) + " of controller " +
         ctrl_->name);
    return;
  }
  Run& r = layers_[layer];
  // A negative time leaves the state already playing alone, along with a running fade into it.
  // Otherwise the fade is dropped, and 0.5 in a 2 s clip starts at 1 s.
  if (s == r.state && normalized_time < 0) return;
  r.state = s;
  r.fade_len = 0;
  r.from = -1;
  r.time = std::max(normalized_time, 0.0f) * ctrl_->layers[layer].states[s].clip->length;
}

void Animator::cross_fade(std::string_view state, float seconds, int layer) {
  if (!layer_ok(layer, "cross_fade")) return;
  int s = ctrl_->layers[layer].find(state);
  if (s < 0) {
    warn("cross_fade: no state \"" + std::string(state) + "\" in layer " + std::to_string(layer) + " of controller " +
         ctrl_->name);
    return;
  }
  if (s == layers_[layer].state) return;
  start_fade(layer, s, seconds);
}

// From a settled layer, the old state plays on as `from`. Inside another fade there are two
// sources already, so the pose last shown is frozen in the snapshot and from = -1 makes
// play_pose() use it. Zero seconds or less is a cut.
void Animator::start_fade(int layer, int state, float seconds) {
  Run& r = layers_[layer];
  if (seconds > 0) {
    if (r.fade_len > 0) {
      r.snapshot = shown_pose(layer);
      r.snapshot_shown = true;
      r.from = -1;
    } else {
      r.from = r.state;
      r.from_time = r.time;
    }
    r.fade = 0;
  } else {
    r.from = -1;
  }
  r.fade_len = std::max(seconds, 0.0f);
  r.state = state;
  r.time = 0;
}

// The same steps as advance() takes for the layer, on what it played then: the same pose.
Pose Animator::shown_pose(int layer) const {
  const Run& r = layers_[layer];
  // `shown` may describe a fade out of the snapshot that has since been overwritten, so it can't
  // be replayed; the new snapshot is that very pose.
  if (r.snapshot_shown) return r.snapshot;
  Pose out = rest_;
  if (r.shown.state >= 0) play_pose(layer, r.shown, out);
  return out;
}

void Animator::play_pose(int layer, const Play& p, Pose& out) const {
  sample_state(layer, p.state, p.time, out);
  if (p.fade_len <= 0) return;
  if (p.from >= 0) {
    Pose from = rest_;
    sample_state(layer, p.from, p.from_time, from);
    fade_pose(from, out, p.fade / p.fade_len);
  } else {
    fade_pose(layers_[layer].snapshot, out, p.fade / p.fade_len);
  }
}

void Animator::set_float(std::string_view name, float v) {
  if (!ctrl_) {
    warn("set_float: no controller");
    return;
  }
  int i = ctrl_->parameter(name);
  if (i < 0)
    warn("no parameter \"" + std::string(name) + "\" in controller " + ctrl_->name);
  else
    params_[i] = v;
}

float Animator::get_float(std::string_view name) const {
  int i = ctrl_ ? ctrl_->parameter(name) : -1;
  if (i < 0) {
    warn("no parameter \"" + std::string(name) + "\"" + (ctrl_ ? " in controller " + ctrl_->name : std::string()));
    return 0;
  }
  return params_[i];
}

float Animator::layer_weight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer].weight : 0.0f;
}

void Animator::set_layer_weight(int layer, float w) {
  if (layer_ok(layer, "set_layer_weight")) layers_[layer].weight = std::clamp(w, 0.0f, 1.0f);
}

std::string_view Animator::current_state(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return ctrl_->layers[layer].states[layers_[layer].state].name;
}

float Animator::normalized_time(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const Run& r = layers_[layer];
  return r.time / ctrl_->layers[layer].states[r.state].clip->length;
}

bool Animator::in_transition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].fade_len > 0;
}

bool Animator::has_state(std::string_view state, int layer) const {
  return ctrl_ && layer >= 0 && layer < static_cast<int>(layers_.size()) && ctrl_->layers[layer].find(state) >= 0;
}

// The parameter can stop a clip or turn it round: speed 1.5 with a parameter of -2 moves it back 3
// s per animator second.
float Animator::state_rate(int layer, int state) const {
  const Controller::State& s = ctrl_->layers[layer].states[state];
  return s.speed * (s.speed_param >= 0 ? params_[s.speed_param] : 1.0f);
}

void Animator::sample_state(int layer, int state, float time, Pose& out) const {
  const Controller::State& s = ctrl_->layers[layer].states[state];
  s.clip->sample(clip_time(s, time), out);
}

void Animator::run_transitions(int layer) {
  Run& r = layers_[layer];
  const Controller::Layer& cl = ctrl_->layers[layer];
  for (const Controller::Transition& t : cl.transitions) {
    // An any-state transition is passed over when it leads to the current state, or it would keep
    // restarting it. One with a named `from` may lead back to itself.
    if (t.from >= 0 ? t.from != r.state : t.to == r.state) continue;
    // The time is not wrapped, so an exit_time of 2 waits for two whole loops.
    if (t.exit_time >= 0 && normalized_time(layer) < t.exit_time) continue;
    bool ok = true;
    for (const Controller::Condition& c : t.when) {
      float v = params_[c.param];
      using Op = Controller::Condition::Op;
      switch (c.op) {
        case Op::Greater:
          ok = ok && v > c.value;
          break;
        case Op::Less:
          ok = ok && v < c.value;
          break;
        case Op::Equal:
          ok = ok && v == c.value;
          break;
        case Op::NotEqual:
          ok = ok && v != c.value;
          break;
        case Op::Trigger:
          ok = ok && v != 0;
          break;
      }
    }
    if (!ok) continue;
    // Triggers are spent only once the whole transition passes. params_ is shared, so layers after
    // this one no longer see them.
    for (const Controller::Condition& c : t.when)
      if (c.op == Controller::Condition::Op::Trigger) params_[c.param] = 0;
    start_fade(layer, t.to, t.duration);
    return;
  }
}

void Animator::root_motion(const Controller::State& s, float t0, float t1) {
  if (!(s.clip->pos_mask & 1u) || t0 == t1) return;
  const glm::vec3 rest = rest_.pos[0];
  auto at = [&](float t) { return s.clip->hips_position(t, rest); };
  float len = s.clip->length;
  glm::vec3 d;
  if (!s.loop) {
    d = at(clip_time(s, t1)) - at(clip_time(s, t0));
  } else {
    // Whole loops are counted apart, so crossing the seam is no jump back. For hips moving evenly
    // 2 m per 1 s loop, 0.9 to 1.1 gives 0.2 - 1.8 + 1 * 2 = 0.4 m. Backwards, k1 - k0 is
    // negative.
    float k0 = std::floor(t0 / len), k1 = std::floor(t1 / len);
    glm::vec3 cycle = at(len) - at(0);
    d = at(t1 - k1 * len) - at(t0 - k0 * len) + (k1 - k0) * cycle;
  }
  d.y = 0;
  transform().translate(transform().rotation() * d);
}

void Animator::advance(float dt) {
  if (!ctrl_) return;
  if (!bound_) bind();
  const float step = dt * speed;
  Pose pose = rest_;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const int li = static_cast<int>(l);
    Run& r = layers_[l];
    // A running fade holds back new transitions. This must come before `s` and t0 are read, as it
    // can change the state and reset its time.
    if (r.fade_len <= 0) run_transitions(li);
    const Controller::State& s = ctrl_->layers[l].states[r.state];
    const float t0 = r.time;
    r.time += step * state_rate(li, r.state);
    if (r.fade_len > 0) {
      if (r.from >= 0) r.from_time += step * state_rate(li, r.from);
      r.fade += std::abs(step);  // a fade takes its time whichever way the clips play
      if (r.fade >= r.fade_len) {
        r.fade_len = 0;
        r.from = -1;
      }
    }
    if (l == 0 && apply_root_motion) root_motion(s, t0, r.time);
    Pose lp = rest_;
    play_pose(li, r, lp);
    r.shown = static_cast<const Play&>(r);
    r.snapshot_shown = false;
    overlay_pose(pose, lp, l == 0 ? 1.0f : r.weight, ctrl_->layers[l].mask);
  }
  // The object has taken the horizontal motion, so leaving it in the hips would count it twice.
  // Height stays in the bone, as root_motion() drops y.
  if (apply_root_motion) {
    pose.pos[0].x = rest_.pos[0].x;
    pose.pos[0].z = rest_.pos[0].z;
  }
  for (int i = 0; i < kBoneCount; ++i) {
    BoneMask bit = 1u << i;
    // The masks cover the clips of all states, so a bone keyed only by a state already left still
    // goes back to rest. Bones outside them are not written.
    if (!((ctrl_->rot_mask | ctrl_->pos_mask) & bit)) continue;
    GameObject* b = bones_[i].get();
    if (!b) continue;
    if (ctrl_->rot_mask & bit) b->transform.set_local_rotation(pose.rot[i]);
    if (ctrl_->pos_mask & bit) b->transform.set_local_position(pose.pos[i]);
  }
}

void Animator::warm() const {
  // What advance() reaches beyond the animator: each layer's first line and a line or two of
  // every bone's object, whose local values it writes.
  for (const Run& r : layers_) prefetch(&r);
  // After set_avatar(), bones_ still holds the old bones until bind() runs.
  if (!bound_ || !ctrl_) return;
  for (const Ref<GameObject>& bone : bones_)
    if (const GameObject* b = bone.get()) prefetch(&b->transform, 2 * 64);
}

void Animator::on_enable() {
  Animation* anim = world().anim;
  if (!anim) return;
  // Picks up a name stored while the world had no animation module.
  if (!ctrl_ && !controller_name_.empty()) set_controller(controller_name_);
  anim->add(*this);
}

void Animator::on_disable() {
  if (anim_) anim_->remove(*this);
}

void Animator::on_detach() {
  if (anim_) anim_->remove(*this);
}

}  // namespace eng
