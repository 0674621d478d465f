/*
 * Keeps the object tree, its activity flags and the behaviours' lifecycle in step. Changes of an
 * object's own flag or parent end in refresh_active(), which works out the new state, tells the
 * components and then goes down to the children; behaviours answer by waking, enabling or
 * disabling. Since those hooks can change the tree or the flags again, the walks go by index and
 * test the state anew. ChildList holds the sibling order for both parents and scene roots.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <charconv>

#include "platform/core/World.h"

namespace eng {

const std::string& Component::type_name() const {
  static const std::string unknown = "?";
  return type_ ? type_->name : unknown;
}

// The flag is kept even when no hook may run yet; on_active_changed() reads it once the object
// becomes active. Unlike deactivation, disabling leaves the routines running.
void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (destroyed() || !awoken_ || !object().active_in_hierarchy()) return;
  if (on)
    enable_now();
  else
    disable_now();
}

void Behaviour::enable_now() {
  if (live_enabled_ || destroyed()) return;
  // Set before the hook runs, so that an on_enable() which disables its own behaviour still gets
  // the matching on_disable().
  live_enabled_ = true;
  if (!started_) {
    World& w = world();
    w.pending_starts_.push_back(Ref<Behaviour>(this));
    if (start_dormant_) w.dormant_woke_ = true;
  }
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
      awoken_ = true;
      awake();
    }
    // Tested after awake(), which may have disabled this behaviour or deactivated its object.
    if (enabled_ && object().active_in_hierarchy()) enable_now();
  } else {
    disable_now();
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

// Compacts in place and keeps the order: in [A, null, C], C moves from place 2 to 1. The write
// index never passes the read position, so no unread entry is overwritten.
void ChildList::close_holes() const {
  if (holes_ == 0) return;
  std::size_t w = 0;
  for (GameObject* o : items_)
    if (o) {
      o->place_ = w;
      items_[w++] = o;
    }
  items_.resize(w);
  holes_ = 0;
}

void ChildList::add(GameObject* o) {
  o->place_ = items_.size();
  items_.push_back(o);
}

void ChildList::remove(GameObject* o) {
  // An object that is not in this list fails this test, and nothing is removed.
  if (o->place_ >= items_.size() || items_[o->place_] != o) return;
  items_[o->place_] = nullptr;
  ++holes_;
  while (!items_.empty() && !items_.back()) {
    items_.pop_back();
    --holes_;
  }
  // Small lists keep their holes until a read by index; a list of 40 slots is compacted at its
  // 21st hole, which keeps the cost per removal low.
  if (holes_ > 16 && holes_ * 2 > items_.size()) close_holes();
}

// The index is the object's final place: moving A to 2 in [A, B, C, D] gives [B, C, A, D]. Only
// the entries between the old and new place shift, so only those are renumbered.
void ChildList::move(GameObject* o, std::size_t i) {
  close_holes();
  std::size_t from = index_of(o);
  if (from >= items_.size()) return;
  i = std::min(i, items_.size() - 1);
  if (from < i)
    std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(from),
                items_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                items_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  else
    std::rotate(items_.begin() + static_cast<std::ptrdiff_t>(i), items_.begin() + static_cast<std::ptrdiff_t>(from),
                items_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  for (std::size_t k = std::min(from, i); k <= std::max(from, i); ++k) items_[k]->place_ = k;
}

std::size_t ChildList::index_of(const GameObject* o) const {
  close_holes();
  return o->place_ < items_.size() && items_[o->place_] == o ? o->place_ : items_.size();
}

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(world) { track(*world.slots); }

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) return;
  layer_ = layer;
}

void GameObject::set_active(bool on) {
  if (active_ == on) return;
  active_ = on;
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
  bool now = parent_active && active_ && !building_ && !doomed_ && scene_ && scene_ != world_.templates();
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    // Components may add components or change activity; walk by index and re-check.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      // A component's hook changed the activity again, and that nested call has already told the
      // components the newer state; going on would send them the outdated one.
      if (active_in_hierarchy_ != now) break;
      Component* c = components_[i].get();
      if (!c->destroyed_) c->on_active_changed(now);
    }
  }
  // Children follow whatever this object ended at; one taken out meanwhile leaves a hole.
  const std::vector<GameObject*>& kids = children_.raw();
  for (std::size_t i = 0; i < kids.size(); ++i)
    if (GameObject* c = kids[i]) c->refresh_active(active_in_hierarchy_);
}

void GameObject::set_scene_recursive(Scene* s) {
  scene_ = s;
  for (GameObject* c : children_.items()) c->set_scene_recursive(s);
}

void GameObject::stamp_parents(std::uint64_t stamp) {
  parents_stamp_ = stamp;
  for (GameObject* c : children_.items()) c->stamp_parents(stamp);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  // A parent below this object, or the object itself, would close a cycle that the walks up and
  // down the tree could not leave.
  if (parent == parent_ || parent == this || (parent && parent->is_descendant_of(this))) return;
  // The world placement has to be read while the old parent is still linked, as it is computed
  // through the parents.
  glm::vec3 wp = transform.position();
  glm::quat wr = transform.rotation();
  glm::vec3 ws = transform.lossy_scale();
  if (parent_)
    parent_->children_.remove(this);
  else if (scene_)
    scene_->roots_.remove(this);
  parent_ = parent;
  stamp_parents(++world_.reparents);
  // Without a parent the object becomes a root of the active scene, which need not be the scene it
  // was in.
  Scene* scene = parent ? parent->scene_ : world_.active_scene();
  if (parent)
    parent->children_.add(this);
  else if (scene)
    scene->roots_.add(this);
  if (scene != scene_) set_scene_recursive(scene);
  if (keep_world) {
    glm::vec3 ps = parent ? parent->transform.lossy_scale() : glm::vec3(1);
    transform.pos_ = parent ? parent->transform.inverse_transform_point(wp) : wp;
    transform.rot_ = parent ? glm::normalize(glm::inverse(parent->transform.rotation()) * wr) : wr;
    // World scale 6 under a parent of scale 2 gives a local 3. On an axis where the parent's scale
    // is practically zero, the world value is taken as it is, to avoid the division.
    for (int i = 0; i < 3; ++i) transform.scale_[i] = std::abs(ps[i]) > 1e-12f ? ws[i] / ps[i] : ws[i];
  }
  transform.mark_dirty();
  refresh_active(parent ? parent->active_in_hierarchy_ : true);
}

std::size_t GameObject::sibling_index() const {
  const ChildList* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  std::size_t i = list->index_of(this);
  // 0 is also the answer for an object that stands in no list, so it does not prove a first place.
  return i == list->size() ? 0 : i;
}

void GameObject::set_sibling_index(std::size_t i) {
  ChildList* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (list) list->move(this, i);
}

GameObject* GameObject::find_child(std::string_view n) const {
  for (GameObject* c : children_.items())
    if (c->name == n) return c;
  return nullptr;
}

// "#2" picks the third entry, while "#2x" or an index past the end gives nullptr without trying it
// as a name. A lone "#" is looked up as a name.
GameObject* path_step(const std::vector<GameObject*>& list, std::string_view seg) {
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
    // Empty and "." segments stay where they are, so "a//./b" equals "a/b" and an empty path
    // yields this object itself.
    if (seg.empty() || seg == ".") continue;
    at = path_step(at->children_.items(), seg);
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

// The back pointers, tracking and type are set and the component is in the list before on_attach()
// runs, so the hook can already use its object and world. Waking comes last, and only on an active
// object; otherwise a later refresh_active() does it.
void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, bool wake) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->world_ = &world_;
  raw->track(*world_.slots);
  raw->type_ = type ? type : world_.registry.find(typeid(*raw));
  components_.push_back(std::move(c));
  if (auto* b = raw->as_behaviour()) {
    // Bits are only ever added here, so the mask covers each behaviour attached so far.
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
