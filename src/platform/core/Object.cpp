/*
 * Activity drives the lifecycle here. A change of flag, parent or scene ends in refresh_active(),
 * which works out whether an object is live, tells its components and then descends to the
 * children. Behaviours turn that into awake once, then enable or disable, and queue themselves in
 * the World for start. Hooks may change the hierarchy while it is being walked, so state is set
 * before a hook is called and checked again after it.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <charconv>

#include "platform/core/World.h"

namespace eng {

Transform& Component::transform() const { return object_->transform; }
World& Component::world() const { return object_->world(); }
const std::string& Component::type_name() const {
  static const std::string unknown = "?";
  return type_ ? type_->name : unknown;
}

bool Behaviour::active_and_enabled() const { return live_enabled_; }

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before awake, or while the object is inactive, only the flag changes; on_active_changed()
  // reads it when the object goes live.
  if (destroyed() || !awoken_ || !object().active_in_hierarchy()) return;
  if (on)
    enable_now();
  else
    disable_now();
}

void Behaviour::enable_now() {
  if (live_enabled_ || destroyed()) return;
  live_enabled_ = true;
  // Queued as a Ref, so a behaviour destroyed before its start leaves an empty entry instead of a
  // dangling pointer.
  if (!started_) world().pending_starts_.push_back(Ref<Behaviour>(this));
  on_enable();
}

void Behaviour::disable_now() {
  if (!live_enabled_) return;
  live_enabled_ = false;
  on_disable();
}

void Behaviour::on_active_changed(bool active) {
  if (active) {
    if (!awoken_) {
      // Set before the call, so that awake() switching its own object off and on cannot run it a
      // second time.
      awoken_ = true;
      awake();
    }
    // awake() may have disabled this behaviour or deactivated the object, so both are tested
    // afresh. If it already enabled itself, enable_now() does nothing.
    if (enabled_ && object().active_in_hierarchy()) enable_now();
  } else {
    disable_now();
    // Routines end only with the object's deactivation; set_enabled(false) leaves them running.
    stop_all_routines();
  }
}

RoutineRef Behaviour::start_routine(Routine r) { return world().routines.start(this, std::move(r)); }
void Behaviour::stop_routine(const RoutineRef& r) {
  if (r.running()) world().routines.stop(r.id());
}
void Behaviour::stop_all_routines() { world().routines.stop_all(this); }

void Behaviour::invoke(std::string_view method, float delay) { world().invoke(this, method, delay); }
void Behaviour::cancel_invoke() { world().cancel_invoke(this); }

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(world) { track(*world.slots); }

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) return;
  layer_ = layer;
}

void GameObject::set_active(bool on) {
  if (active_ == on) return;
  active_ = on;
  // Under an inactive parent this changes nothing but the flag, which counts once the parent
  // becomes active.
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
  // Objects in the templates scene, or in none, are never live, whatever their own flags say.
  bool now = parent_active && active_ && !building_ && !doomed_ && scene_ && scene_ != world_.templates();
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    // Components may add components or change activity; walk by index and re-check.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      // A hook flipped this object again, and that nested call has already told the components of
      // the newer state. Going on would send them the outdated one.
      if (active_in_hierarchy_ != now) break;
      Component* c = components_[i].get();
      if (!c->destroyed_) c->on_active_changed(now);
    }
  }
  // Children follow whatever this object ended at.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(active_in_hierarchy_);
}

void GameObject::set_scene_recursive(Scene* s) {
  scene_ = s;
  for (GameObject* c : children_) c->set_scene_recursive(s);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  // Hanging an object under itself or its own descendant would close a loop that the walks up the
  // parents never leave.
  if (parent == parent_ || parent == this || (parent && parent->is_descendant_of(this))) return;
  // Read before relinking, because these getters walk the current parent chain.
  glm::vec3 wp = transform.position();
  glm::quat wr = transform.rotation();
  glm::vec3 ws = transform.lossy_scale();
  if (parent_)
    std::erase(parent_->children_, this);
  else if (scene_)
    std::erase(scene_->roots_, this);
  parent_ = parent;
  ++world_.reparents;
  // An object that loses its parent becomes a root of the active scene, even if it came from
  // another one.
  Scene* scene = parent ? parent->scene_ : world_.active_scene();
  if (parent)
    parent->children_.push_back(this);
  else if (scene)
    scene->roots_.push_back(this);
  if (scene != scene_) set_scene_recursive(scene);
  if (keep_world) {
    glm::vec3 ps = parent ? parent->transform.lossy_scale() : glm::vec3(1);
    transform.pos_ = parent ? parent->transform.inverse_transform_point(wp) : wp;
    transform.rot_ = parent ? glm::normalize(glm::inverse(parent->transform.rotation()) * wr) : wr;
    // World scale 6 under a parent scale of 2 becomes local 3. An axis the parent flattens to zero
    // cannot be divided out, so it takes the world value.
    for (int i = 0; i < 3; ++i) transform.scale_[i] = std::abs(ps[i]) > 1e-12f ? ws[i] / ps[i] : ws[i];
  }
  transform.mark_dirty();
  refresh_active(parent ? parent->active_in_hierarchy_ : true);
}

std::size_t GameObject::sibling_index() const {
  // With neither parent nor scene, the search runs over the object's own children, where it cannot
  // be found, and the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
}

// Needs a parent or a scene. The index counts places after removal and is capped at the end: index
// 9 among three siblings means last.
void GameObject::set_sibling_index(std::size_t i) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  std::erase(list, this);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(i, list.size())), this);
}

GameObject* GameObject::find_child(std::string_view n) const {
  for (GameObject* c : children_)
    if (c->name == n) return c;
  return nullptr;
}

GameObject* path_step(const std::vector<GameObject*>& list, std::string_view seg) {
  // A lone "#" is treated as a name. Anything after the number, as in "#2x", makes the step fail.
  if (seg.size() > 1 && seg[0] == '#') {
    std::size_t i = 0;
    auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), i);
    if (ec != std::errc() || p != seg.data() + seg.size()) return nullptr;
    return i < list.size() ? list[i] : nullptr;
  }
  for (GameObject* c : list)
    if (c->name == seg) return c;
  return nullptr;
}

GameObject* GameObject::find_path(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    std::size_t cut = path.find('/');
    std::string_view seg = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    // Empty and "." steps stay put, so "a//b" equals "a/b" and an empty path returns this object.
    if (seg.empty() || seg == ".") continue;
    at = path_step(at->children_, seg);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  std::string p = name;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

bool GameObject::is_descendant_of(const GameObject* a) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == a) return true;
  return false;
}

void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, bool wake) {
  Component* raw = c.get();
  raw->object_ = this;
  // The slot must exist before on_attach() or any hook runs, since a Ref made from an untracked
  // component is empty.
  raw->track(*world_.slots);
  raw->type_ = type ? type : world_.registry.find(typeid(*raw));
  components_.push_back(std::move(c));
  if (auto* b = raw->as_behaviour()) {
    hooks_ |= b->hooks_;
    world_.track(b);
  }
  raw->on_attach();
  if (wake && active_in_hierarchy_) raw->on_active_changed(true);
}

Component* GameObject::add(const std::string& type_name) {
  const TypeInfo* t = world_.registry.find(type_name);
  if (!t) return nullptr;
  auto c = t->make();
  Component* raw = c.get();
  attach(std::move(c), t, true);
  return raw;
}

}  // namespace eng
