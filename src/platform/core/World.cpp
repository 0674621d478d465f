#include "platform/core/World.h"

#include <sanitizer/asan_interface.h>  // the poisoning calls do nothing outside the sanitizer build

#include <algorithm>
#include <chrono>

#include "platform/core/Prefetch.h"
#include "platform/core/Slots.h"
#include "platform/scene/SceneLoader.h"

namespace eng {

GameObject* Scene::find_path(std::string_view path) const {
  std::size_t cut = path.find('/');
  GameObject* root = path_step(roots_.items(), path.substr(0, cut));
  if (!root || cut == std::string_view::npos) return root;
  return root->find_path(path.substr(cut + 1));
}

World::World(std::uint64_t seed) : random(seed), templates_(std::make_unique<Scene>("templates", -1)) {}

World::~World() {
  // Take everything apart while the services still exist.
  for (auto& s : scenes_) s->unloading = true;
  // Marking the parentless objects is enough, since take_apart collects everything below them.
  // destroy only marks, so objects_ stays unchanged during this loop.
  for (GameObject* o : objects_)
    if (!o->parent_) destroy(o);
  flush_destroys();
}

Scene* World::active_scene() const {
  // Walks from the newest scene to the oldest, so the one added last counts as active unless it is
  // unloading.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if (!(*it)->unloading) return it->get();
  return nullptr;
}

Scene* World::scene_by_index(int build_index) const {
  for (auto& s : scenes_)
    if (s->build_index == build_index && !s->unloading) return s.get();
  return nullptr;
}

// Slots not yet handed out are poisoned too: a write past the end of an object is reported.
World::Chunk::Chunk() { ASAN_POISON_MEMORY_REGION(this, sizeof(*this)); }
World::Chunk::~Chunk() { ASAN_UNPOISON_MEMORY_REGION(this, sizeof(*this)); }

GameObject* World::make_object(const std::string& name) {
  void* mem;
  // The slot freed last is reused first. Only when none is free is a new one cut from the newest
  // chunk: with 256 slots to a chunk, the 257th opens a second.
  if (!free_objects_.empty()) {
    mem = free_objects_.back();
    free_objects_.pop_back();
  } else {
    // Objects made one after another (a template's clone, a scene's load) sit side by side, so
    // a walk up a hierarchy or over a figure's parts stays on a few pages instead of hopping
    // over the heap between every other allocation.
    if (object_chunks_.empty() || chunk_used_ == kChunkObjects) {
      object_chunks_.emplace_back(new Chunk);
      chunk_used_ = 0;
    }
    mem = &object_chunks_.back()->at[chunk_used_++];
  }
  // Both sources hand out poisoned memory in the sanitizer build, so this must come before the
  // constructor writes to it.
  ASAN_UNPOISON_MEMORY_REGION(mem, sizeof(GameObject));
  auto* o = new (mem) GameObject(*this, name);
  enlist(objects_, *o, &GameObject::slot_);
  return o;
}

// The object leaves the list before its destructor runs, because unlist works with its slot_
// member.
void World::free_object(GameObject* o) {
  unlist(objects_, *o, &GameObject::slot_);
  o->~GameObject();
  ASAN_POISON_MEMORY_REGION(o, sizeof(GameObject));
  if (kReuseObjects) free_objects_.push_back(o);
}

GameObject* World::create(const std::string& name, GameObject* parent, Scene* scene) {
  GameObject* o = make_object(name);
  if (!scene) scene = parent ? parent->scene_ : active_scene();
  if (!scene) {
    scenes_.push_back(std::make_unique<Scene>("main", -1));
    scene = scenes_.back().get();
  }
  o->scene_ = scene;
  if (parent) {
    o->parent_ = parent;
    parent->children_.add(o);
  } else {
    scene->roots_.add(o);
  }
  o->refresh_active(parent ? parent->active_in_hierarchy_ : true);
  return o;
}

// slot_ remembers the index so that untrack needs no search. The two vectors must grow together,
// as one index serves both.
void World::track(Behaviour* b) {
  b->slot_ = behaviours_.size();
  behaviours_.push_back(b);
  behaviour_hooks_.push_back(b->hooks_);
}

void World::untrack(Behaviour* b) {
  if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
    behaviours_[b->slot_] = nullptr;
    holes_ = true;
  }
  b->slot_ = SIZE_MAX;
  if (b->start_dormant_ && !b->started_) ++dormant_gone_;
}

// Slides the live entries down and renumbers them: [A, null, C] becomes [A, C], with C's slot_
// going from 2 to 1. w never passes r, so no entry is overwritten before it is read. It must not
// run during a walk, which counts on a fixed length and fixed indices.
void World::compact() {
  if (!holes_) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < behaviours_.size(); ++r) {
    if (Behaviour* b = behaviours_[r]) {
      b->slot_ = w;
      behaviour_hooks_[w] = behaviour_hooks_[r];
      behaviours_[w++] = b;
    }
  }
  behaviours_.resize(w);
  behaviour_hooks_.resize(w);
  holes_ = false;
}

std::string strip_clone_suffix(std::string name) {
  while (name.ends_with(kCloneSuffix)) name.resize(name.size() - kCloneSuffix.size());
  return name;
}

GameObject* World::clone(const GameObject& source, GameObject* parent) {
  return clone(source, source.transform.local_position(), source.transform.local_rotation(), parent);
}

GameObject* World::clone(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent) {
  CloneMap map;
  std::vector<GameObject*> made;
  GameObject* root = SceneLoader(*this).copy_tree(source, nullptr, map, made);
  root->name += kCloneSuffix;
  Scene* scene = parent ? parent->scene_ : active_scene();
  if (!scene) {
    scenes_.push_back(std::make_unique<Scene>("main", -1));
    scene = scenes_.back().get();
  }
  root->set_scene_recursive(scene);
  if (parent) {
    root->parent_ = parent;
    parent->children_.add(root);
  } else {
    scene->roots_.add(root);
  }
  root->transform.set_position(position);
  root->transform.set_rotation(rotation);
  SceneLoader::wake(root);
  return root;
}

// A delayed destroy does not mark the object yet. The timer holds a Ref, so an object that goes
// earlier for another reason is simply not found when the time comes. The doomed_ test keeps an
// object from being listed twice.
void World::destroy(GameObject* o, float delay) {
  if (!o || o->doomed_) return;
  if (delay > 0) {
    add_timer({time.time + delay, Ref<GameObject>(o), {}, {}});
    return;
  }
  o->doomed_ = true;
  doomed_.push_back(o);
}

void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  doomed_components_.push_back(c);
}

namespace {
// Lists a parent before its children; take_apart relies on this when it frees in reverse.
void collect(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (GameObject* c : o->children()) collect(c, out);
}
}  // namespace

void World::take_apart(GameObject* root) {
  // Every object below goes too: disable first, then the destroy calls, then memory.
  std::vector<GameObject*> tree;
  tree.swap(scratch_);
  tree.clear();
  collect(root, tree);
  for (GameObject* o : tree) o->doomed_ = true;
  root->refresh_active(false);
  for (GameObject* o : tree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroyed_ = true;
      if (auto* b = c->as_behaviour()) {
        b->stop_all_routines();
        if (b->awoken_) b->on_destroy();
      }
    }
  for (auto& fn : on_object_destroyed)
    for (GameObject* o : tree) fn(*o);
  for (GameObject* o : tree)
    for (auto& c : o->components_) {
      c->on_detach();
      if (auto* b = c->as_behaviour()) untrack(b);
    }
  if (root->parent_)
    root->parent_->children_.remove(root);
  else if (root->scene_)
    root->scene_->roots_.remove(root);
  root->parent_ = nullptr;
  // Free leaves first so no object outlives its parent's bookkeeping.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) free_object(*it);
  tree.clear();
  scratch_.swap(tree);
}

// Callbacks may mark more, so it repeats until both lists are empty. Each round handles single
// components first, then objects.
void World::flush_destroys() {
  while (!doomed_.empty() || !doomed_components_.empty()) {
    std::vector<Component*> comps;
    // Taking the list out lets callbacks append to doomed_components_ while this batch is walked.
    comps.swap(doomed_components_);
    for (Component* c : comps) {
      GameObject& o = *c->object_;
      if (o.doomed_) continue;  // goes with its object
      if (auto* b = c->as_behaviour()) {
        b->disable_now();
        b->stop_all_routines();
        if (b->awoken_) b->on_destroy();
        untrack(b);
      }
      c->on_detach();
      // This frees the component, so every step that uses c has to come before it.
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    std::vector<Ref<GameObject>> objs;
    // Refs, because taking one object apart can free others in the batch. With a parent and its
    // child both marked, the parent first frees both and the child's Ref comes up empty; the child
    // first is passed over and goes with the parent.
    for (GameObject* o : doomed_) objs.emplace_back(o);
    doomed_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) {
        // A child marked on its own goes with the first marked ancestor.
        bool ancestor_doomed = false;
        for (GameObject* p = o->parent_; p; p = p->parent_)
          if (p->doomed_) ancestor_doomed = true;
        if (!ancestor_doomed) take_apart(o);
      }
  }
  compact();
  std::erase_if(pending_starts_, [](const Ref<Behaviour>& r) { return !r; });
  // Frees a scene once it is unloading and has no roots left, so a pointer to such a Scene must
  // not be used after a flush.
  std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return s->unloading && s->roots_.empty(); });
}

void World::invoke(Behaviour* b, std::string_view method, float delay) {
  const TypeInfo* t = b->type();
  // For a null t this is a placeholder iterator; the test below stops at !t and never compares it.
  auto it = t ? t->methods.find(std::string(method)) : decltype(t->methods)::const_iterator();
  if (!t || it == t->methods.end()) {
    log.line("invoke: " + b->type_name() + " on " + b->object().path() + " has no operation " + std::string(method));
    return;
  }
  add_timer({time.time + delay, {}, Ref<Behaviour>(b), it->second});
}

// next_timer_ may now be earlier than any timer left. That costs run_timers one pass that finds
// nothing due and works the value out again.
void World::cancel_invoke(Behaviour* b) {
  std::erase_if(timers_, [b](const Timer& t) { return t.behaviour.get() == b; });
}

void World::add_timer(Timer t) {
  next_timer_ = std::min(next_timer_, t.when);
  timers_.push_back(std::move(t));
}

void World::run_timers() {
  // Most frames nothing is due; when something is, one pass takes it out and closes the gaps
  // (erasing each in place cost a shift of the rest, so the pass grew with the square).
  if (timers_.empty() || time.time < next_timer_) return;
  std::vector<Timer> due;
  std::size_t kept = 0;
  // Worked out again before any call runs, so that timers added by those calls can still lower it.
  // At time 5 with timers for 7, 4 and 5, the last two become due in list order, 7 moves to the
  // front and next_timer_ is 7.
  next_timer_ = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].when <= time.time) {
      due.push_back(std::move(timers_[i]));
      continue;
    }
    next_timer_ = std::min(next_timer_, timers_[i].when);
    if (kept != i) timers_[kept] = std::move(timers_[i]);
    ++kept;
  }
  timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept), timers_.end());
  // The calls run once timers_ is whole again. A timer they add waits for the next run_timers,
  // even if its time has already come.
  for (Timer& t : due) {
    if (t.call) {
      if (Behaviour* b = t.behaviour.get()) t.call(*b);
    } else if (GameObject* o = t.object.get()) {
      destroy(o);
    }
  }
}

void World::run_starts() {
  // What a walk leaves unstarted is disabled, and waits in the dormant list. That list was
  // queued before anything queued since, so it is walked first, and only once one of its
  // behaviours has been enabled again (or many are gone): a large scene keeps thousands there,
  // parts of objects turned off as they were made, and every read of one was a cache miss.
  auto start = [](Behaviour* b) {
    if (b && !b->started_ && b->live_enabled_) {
      b->started_ = true;
      b->start();
    }
  };
  if (dormant_woke_ || dormant_gone_ * 2 > dormant_starts_.size()) {
    dormant_woke_ = false;
    dormant_gone_ = 0;
    for (const Ref<Behaviour>& r : dormant_starts_) start(r.get());
    std::erase_if(dormant_starts_, [](const Ref<Behaviour>& r) { return !r || r->started_; });
  }
  // Starts may enable further behaviours; those start too, before any frame call.
  for (std::size_t i = 0; i < pending_starts_.size(); ++i) start(pending_starts_[i].get());
  for (Ref<Behaviour>& r : pending_starts_)
    if (Behaviour* b = r.get(); b && !b->started_) {
      b->start_dormant_ = true;
      dormant_starts_.push_back(std::move(r));
    }
  pending_starts_.clear();
}

template <class Fn>
void World::each_behaviour(std::uint8_t call, Fn&& fn) {
  // Behaviours added during the walk wait for the next frame; removed ones leave a hole.
  // The places to call are picked from the byte list first, so that the walk can ask for each
  // behaviour and then its object a few calls ahead: they lie all over the heap, and a large
  // scene leaves them out of the cache from one frame to the next.
  due_.clear();
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (behaviour_hooks_[i] & call) due_.push_back(static_cast<std::uint32_t>(i));
  const std::size_t m = due_.size();
  for (std::size_t k = 0; k < m; ++k) {
    if (k + 8 < m)
      if (const Behaviour* a = behaviours_[due_[k + 8]]) prefetch(a, sizeof(Behaviour));
    if (k + 4 < m)
      if (const Behaviour* a = behaviours_[due_[k + 4]]) prefetch(&a->object(), 3 * 64);
    Behaviour* b = behaviours_[due_[k]];
    if (b && b->live_enabled_ && b->started_) fn(*b);
  }
}

void World::run_update() {
  each_behaviour(hook::update, [](Behaviour& b) { b.update(); });
}
void World::run_late_update() {
  each_behaviour(hook::late_update, [](Behaviour& b) { b.late_update(); });
}
void World::run_fixed_update() {
  each_behaviour(hook::fixed_update, [](Behaviour& b) { b.fixed_update(); });
}
// Unlike the frame walks, this also reaches behaviours that have not started yet, and it ignores
// the hook bits.
void World::broadcast(const std::function<void(Behaviour&)>& fn) {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->live_enabled_) fn(*b);
}

void World::request_load(int build_index) { scene_requests_.emplace_back(true, build_index); }
void World::request_unload(int build_index) { scene_requests_.emplace_back(false, build_index); }

void World::apply_scene_requests() {
  while (!scene_requests_.empty()) {
    // Copied out before the erase. The request is gone before it is carried out, so a load that
    // throws is not tried again, while those behind it stay queued.
    auto [load, index] = scene_requests_.front();
    scene_requests_.erase(scene_requests_.begin());
    if (!load) {
      if (Scene* s = scene_by_index(index)) unload(s);
      continue;
    }
    if (index < 0 || index >= static_cast<int>(build_list.size()) || build_list[index].empty()) {
      log.line("scene: build index " + std::to_string(index) + " is not in the build list");
      continue;
    }
    load_scene_file(assets_dir + "/" + build_list[index], index);
  }
}

Scene* World::build_scene_file(const std::string& path, int build_index, std::vector<GameObject*>& roots) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  scenes_.push_back(std::make_unique<Scene>(name, build_index));
  Scene* s = scenes_.back().get();
  s->file = path;
  try {
    roots = SceneLoader(*this).build_file(path, s);
  } catch (...) {
    unload(s);
    throw;
  }
  return s;
}

Scene* World::load_scene_file(const std::string& path, int build_index) {
  std::vector<GameObject*> roots;
  auto t0 = std::chrono::steady_clock::now();
  Scene* s = build_scene_file(path, build_index, roots);
  for (GameObject* r : roots) SceneLoader::wake(r);
  load_times.emplace_back(s->name,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  return s;
}

void World::check_scene_file(const std::string& path, int build_index) {
  std::vector<GameObject*> roots;
  unload(build_scene_file(path, build_index, roots));
}

void World::unload(Scene* s) {
  s->unloading = true;
  for (GameObject* r : std::vector<GameObject*>(s->roots_.items())) destroy(r);
  flush_destroys();
}

GameObject* World::find_template(const std::string& name) {
  for (GameObject* r : templates_->roots_.items())
    if (r->name == name) return r;
  return SceneLoader(*this).load_template(name);
}

// Scenes are searched oldest first, so for a path present in two of them the earlier scene wins,
// the reverse of active_scene.
GameObject* World::find_path(std::string_view path) const {
  for (auto& s : scenes_)
    if (!s->unloading)
      if (GameObject* o = s->find_path(path)) return o;
  return nullptr;
}

std::vector<GameObject*> World::all_objects() const {
  std::vector<GameObject*> out;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots_.items()) collect(r, out);
  return out;
}

}  // namespace eng
