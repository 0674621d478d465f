/*
 * Loads and keeps controllers and clips by name, and advances the registered animators each time
 * animate is called. A lookup returns the kept asset or reads its JSON file, and loading a
 * controller pulls in the clips it names through clip. Animators join and leave through add and
 * remove, which keep each one's place in the list in its index_. The assets belong to this object,
 * so its destructor clears what the animators hold.
 */
#include "platform/anim/Animation.h"

#include <filesystem>

#include "platform/anim/Animator.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneLoader.h"

namespace eng {

namespace {

// Turns a missing file or a SceneError from the parser into a false return with a message, so that
// clip and controller can report it as text.
bool read_json(const std::string& path, nlohmann::json& out, std::string& error) {
  if (!std::filesystem::exists(path)) {
    error = path + ": no such file";
    return false;
  }
  try {
    out = SceneLoader::parse_file(path);
  } catch (const SceneError& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

Animation::Animation(World& world) : world_(world) {}

// The App takes the world apart before its modules, so the world may be gone here: only the
// animators still registered are told.
Animation::~Animation() {
  // The controllers and clips are freed with this object, so each animator must let go of its
  // controller and layers now.
  for (Animator* a : animators_) {
    a->anim_ = nullptr;
    a->ctrl_ = nullptr;
    a->layers_.clear();
  }
}

std::string Animation::dir() const { return world_.assets_dir + "/anim"; }

// The returned pointer stays good while this object lives: the map owns each clip through a
// unique_ptr, and entries are not removed. A failed load is not remembered, so asking again reads
// the file again.
const AnimClip* Animation::clip(const std::string& name, std::string& error) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  // The name becomes part of a file path, so it is checked before the path is built.
  if (std::string why; !plain_asset_name(name, why)) {
    error = "clip name " + excerpt(name) + " " + why;
    return nullptr;
  }
  std::string path = dir() + "/clips/" + name + ".json";
  nlohmann::json j;
  if (!read_json(path, j, error)) return nullptr;
  auto c = std::make_unique<AnimClip>();
  std::string e;
  if (!AnimClip::from_json(j, name, *c, e)) {
    error = path + ": " + e;
    return nullptr;
  }
  return clips_.emplace(name, std::move(c)).first->second.get();
}

const Controller* Animation::controller(const std::string& name, std::string& error) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second.get();
  if (std::string why; !plain_asset_name(name, why)) {
    error = "controller name " + excerpt(name) + " " + why;
    return nullptr;
  }
  std::string path = dir() + "/" + name + ".json";
  nlohmann::json j;
  if (!read_json(path, j, error)) return nullptr;
  auto c = std::make_unique<Controller>();
  std::string e;
  // The callback loads each clip on demand, so controllers naming the same clip share one copy.
  // Clips loaded before a later part fails stay kept.
  if (!Controller::from_json(
          j, name, [this](const std::string& n, std::string& err) { return clip(n, err); }, *c, e)) {
    error = path + ": " + e;
    return nullptr;
  }
  return controllers_.emplace(name, std::move(c)).first->second.get();
}

// The name is compared with clips already held, not with files on disk. A clip added under a
// file's name is therefore the one that later lookups return.
bool Animation::add_clip(const std::string& name, const nlohmann::json& j, std::string& error) {
  if (clips_.count(name)) {
    error = "a clip named " + name + " exists already";
    return false;
  }
  auto c = std::make_unique<AnimClip>();
  if (!AnimClip::from_json(j, name, *c, error)) return false;
  clips_.emplace(name, std::move(c));
  return true;
}

// Clips this controller names are looked up as it is parsed, so code-made ones must be added
// before it.
bool Animation::add_controller(const std::string& name, const nlohmann::json& j, std::string& error) {
  if (controllers_.count(name)) {
    error = "a controller named " + name + " exists already";
    return false;
  }
  auto c = std::make_unique<Controller>();
  if (!Controller::from_json(
          j, name, [this](const std::string& n, std::string& err) { return clip(n, err); }, *c, error))
    return false;
  controllers_.emplace(name, std::move(c));
  return true;
}

// Adding an animator that is already registered here does nothing, so it can't be advanced twice
// in a frame.
void Animation::add(Animator& a) {
  if (a.anim_ == this) return;
  a.anim_ = this;
  a.index_ = animators_.size();
  animators_.push_back(&a);
}

// Removes without shifting the list: the last animator takes the freed place. With four
// registered, removing index 1 moves the one at 3 to 1 and updates its index_. The order of the
// list is therefore not kept.
void Animation::remove(Animator& a) {
  if (a.anim_ != this) return;
  Animator* last = animators_.back();
  animators_[a.index_] = last;
  last->index_ = a.index_;
  animators_.pop_back();
  a.anim_ = nullptr;
}

void Animation::animate(float dt) {
  const float real = world_.time.unscaled_dt;
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // An animator reads some twenty lines of its own: ask for the one after next while this
    // one samples its clips, and for the poses and bones of the next, which has arrived.
    if (i + 2 < n) prefetch(animators_[i + 2], sizeof(Animator));
    if (i + 1 < n) animators_[i + 1]->warm();
    Animator* a = animators_[i];
    // Animators on unscaled time get the real frame time, so they keep their pace when dt is
    // slowed or zero.
    a->advance(a->update_on_unscaled_time ? real : dt);
  }
}

void register_anim_types(Registry& reg) {
  // The controller name goes through a getter and a setter, while the others are registered as
  // plain fields.
  reg.add<Animator>("Animator")
      .property("controller", &Animator::controller_name, &Animator::set_controller_field)
      .field("speed", &Animator::speed)
      .field("update_on_unscaled_time", &Animator::update_on_unscaled_time)
      .field("apply_root_motion", &Animator::apply_root_motion)
      .field("avatar", &Animator::avatar);
}

}  // namespace eng
