#pragma once
// Scene objects and their components.
//
// A GameObject has a name, a layer (0..31), an active flag, a transform with ordered children
// and a list of components. Behaviours are components with lifecycle hooks that the World calls
// at the moments of the frame (App::frame in app/App.cpp gives their order). Objects are created and
// destroyed through the World; destruction is deferred to a safe point of the frame, after
// which every Ref to the object or its components tests empty.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace eng {

class World;
class Scene;
class GameObject;
class Behaviour;
class Collider;
struct Collision;
struct TypeInfo;
class Routine;
class RoutineRef;
struct RoutineState;

class Component : public Tracked {
 public:
  virtual ~Component() = default;
  GameObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo* type() const { return type_; }
  const std::string& type_name() const;
  bool destroyed() const { return destroyed_; }
  Behaviour* as_behaviour() { return behaviour_; }

 protected:
  // Engine components (colliders, renderers…) hear about these; game behaviours use the
  // Behaviour hooks instead.
  virtual void on_attach() {}
  virtual void on_active_changed(bool) {}
  virtual void on_detach() {}

 private:
  friend class GameObject;
  friend class World;
  // What the frame's calls read sits in the first cache line with the behaviour's flags, which
  // follow destroyed_ in its padding: a behaviour that asks for its world reads no line of its
  // object.
  GameObject* object_ = nullptr;
  World* world_ = nullptr;
  const TypeInfo* type_ = nullptr;

 protected:
  Behaviour* behaviour_ = nullptr;  // set by Behaviour: saves a dynamic_cast on hot paths

 private:
  bool destroyed_ = false;
};

// The calls a kind of behaviour has of its own: the World passes the others by without
// touching the behaviour, and physics sends no contact to an object none of whose behaviours
// hears it. A behaviour made where its kind is not known gets them all.
namespace hook {
enum : std::uint8_t {
  update = 1,
  late_update = 2,
  fixed_update = 4,
  collision_enter = 8,
  collision_stay = 16,
  trigger_enter = 32,
  trigger_stay = 64,
  trigger_exit = 128,
  all = 255
};
}

template <class T>
std::unique_ptr<T> make_component();

class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool active_and_enabled() const { return live_enabled_; }
  std::uint8_t hooks() const { return hooks_; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_became_visible() {}
  virtual void on_became_invisible() {}
  virtual void on_pointer_down() {}
  virtual void on_application_quit() {}
  virtual void on_application_pause(bool) {}
  virtual void on_destroy() {}

  // Routines belong to this behaviour: they end when it is destroyed or its object is
  // deactivated. The first step runs at once, before this call returns.
  RoutineRef start_routine(Routine r);
  void stop_routine(const RoutineRef& r);
  void stop_all_routines();
  // Calls a registered operation of this behaviour by name after `delay` scaled seconds.
  void invoke(std::string_view method, float delay);
  void cancel_invoke();

 protected:
  void on_active_changed(bool active) override;

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  template <class T>
  friend std::unique_ptr<T> make_component();
  void enable_now();
  void disable_now();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_enabled_ = false;    // on_enable ran without a matching on_disable
  bool start_dormant_ = false;   // was among the World's dormant starts once
  std::size_t slot_ = SIZE_MAX;  // index in the World's behaviour list
  std::uint8_t hooks_ = hook::all;
  std::vector<RoutineState*> routines_;
};

template <class T>
std::unique_ptr<T> make_component() {
  auto c = std::make_unique<T>();
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    // A kind that does not declare a call of its own names the one of Behaviour.
    using Call = void (Behaviour::*)();
    using Touch = void (Behaviour::*)(const Collision&);
    using Trigger = void (Behaviour::*)(Collider&);
    c->hooks_ = static_cast<std::uint8_t>(
        (std::is_same_v<decltype(&T::update), Call> ? 0 : hook::update) |
        (std::is_same_v<decltype(&T::late_update), Call> ? 0 : hook::late_update) |
        (std::is_same_v<decltype(&T::fixed_update), Call> ? 0 : hook::fixed_update) |
        (std::is_same_v<decltype(&T::on_collision_enter), Touch> ? 0 : hook::collision_enter) |
        (std::is_same_v<decltype(&T::on_collision_stay), Touch> ? 0 : hook::collision_stay) |
        (std::is_same_v<decltype(&T::on_trigger_enter), Trigger> ? 0 : hook::trigger_enter) |
        (std::is_same_v<decltype(&T::on_trigger_stay), Trigger> ? 0 : hook::trigger_stay) |
        (std::is_same_v<decltype(&T::on_trigger_exit), Trigger> ? 0 : hook::trigger_exit));
  }
  return c;
}

// The ordered children of an object, or the roots of a scene. Each member knows its place, so
// taking one out costs the same wherever it stands: it leaves a hole, and the holes are closed
// by the next read by index (once for any run of moves) or once they are half the list. Walks
// by index over items() skip the holes.
class ChildList {
 public:
  std::size_t size() const { return items_.size() - holes_; }
  bool empty() const { return size() == 0; }
  GameObject* at(std::size_t i) const {  // nullptr past the end
    if (holes_) close_holes();
    return i < items_.size() ? items_[i] : nullptr;
  }
  const std::vector<GameObject*>& items() const {  // no holes
    if (holes_) close_holes();
    return items_;
  }
  // With holes while a walk by index takes members out; such walks test for nullptr.
  const std::vector<GameObject*>& raw() const { return items_; }
  void add(GameObject* o);
  void remove(GameObject* o);
  void move(GameObject* o, std::size_t i);  // to place i (at most the end)
  std::size_t index_of(const GameObject* o) const;
  void reserve(std::size_t n) { items_.reserve(n); }

 private:
  void close_holes() const;
  mutable std::vector<GameObject*> items_;
  mutable std::size_t holes_ = 0;
};

// Aligned to a cache line, so what a frame's walks read of every object (the parent, the
// flags, the transform's stamps and local values, then its world matrix) always fills the
// object's first three lines and no walk pays for a fourth that only holds part of them.
class alignas(64) GameObject : public Tracked {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

 private:
  // First, and beside the transform: a walk up the hierarchy reads the parent, the transform's
  // stamps and its local rotation, and these then share a cache line or two.
  GameObject* parent_ = nullptr;
  std::uint64_t parents_stamp_ = 0;
  // Read for every object by culling, the physics sync and queries: kept in the same line.
  int layer_ = 0;
  std::uint8_t hooks_ = 0;
  bool active_ = true;
  bool active_in_hierarchy_ = false;  // true once placed in a scene and all parents are active
  bool destroyed_ = false;

 public:
  Transform transform{*this};
  std::string name;

 private:
  ChildList children_;

 public:
  int layer() const { return layer_; }
  void set_layer(int layer);
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);
  bool destroyed() const { return destroyed_; }

  World& world() const { return world_; }
  Scene* scene() const { return scene_; }

  GameObject* parent() const { return parent_; }
  // keep_world keeps the world placement; false keeps the local values.
  void set_parent(GameObject* parent, bool keep_world = true);
  std::size_t child_count() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return children_.at(i); }
  const std::vector<GameObject*>& children() const { return children_.items(); }
  std::size_t sibling_index() const;
  void set_sibling_index(std::size_t i);
  GameObject* find_child(std::string_view name) const;
  // Path of names and "#i" child indexes separated by '/'.
  GameObject* find_path(std::string_view path) const;
  std::string path() const;  // names from the scene root, joined by '/'
  bool is_descendant_of(const GameObject* ancestor) const;
  // Changes whenever this object or one above it gets another parent: what a cache of an
  // answer that depends on the parents keeps to know it still holds.
  std::uint64_t parents_stamp() const { return parents_stamp_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The hooks of all behaviours this object has had: one that went may leave its bits behind,
  // which costs a look at the components and no more.
  std::uint8_t hooks() const { return hooks_; }

  template <class T>
  T* find() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* find_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = find<T>()) return t;
    for (auto* c : children_.items())
      if (auto* t = c->find_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void find_all_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* c : children_.items()) c->find_all_in_children(out, include_inactive);
  }
  template <class T>
  T* find_in_parents() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->find<T>()) return t;
    return nullptr;
  }
  // Adds a component at run time; a behaviour wakes (and enables) at once if the object is active.
  template <class T>
  T* add() {
    auto owned = make_component<T>();
    T* raw = owned.get();
    attach(std::move(owned), nullptr, true);
    return raw;
  }
  Component* add(const std::string& type_name);  // through the type registry; nullptr if unknown

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  friend class SceneLoader;
  friend class Builder;
  friend class ChildList;
  void attach(std::unique_ptr<Component> c, const TypeInfo* type, bool wake);
  void refresh_active(bool parent_active);
  void set_scene_recursive(Scene* s);
  void stamp_parents(std::uint64_t stamp);

  World& world_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool building_ = false;        // being loaded or cloned: no lifecycle calls yet
  bool doomed_ = false;          // destroy() was called; taken apart at the next safe point
  std::size_t slot_ = SIZE_MAX;  // index in the World's object list
  std::size_t place_ = 0;        // index in the parent's children or the scene's roots
};

inline Transform& Component::transform() const { return object_->transform; }
inline World& Component::world() const { return *world_; }

// One step of an object path: a name, or "#i" for child number i.
GameObject* path_step(const std::vector<GameObject*>& list, std::string_view segment);

}  // namespace eng
