#pragma once
// World: the running game's context. It owns the scenes and their objects, the behaviour list
// that the frame moments walk, the deferred destroys, the clock, the routine scheduler, the
// type registry and the platform services (each reached through a plain member, never a global).
//
// Objects are created in a scene (the active one unless told otherwise); destroy() marks an
// object and takes it apart at the next safe point (flush_destroys, called between moments).
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Registry.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace eng {

class Physics;
class Navigation;
class Animation;
class Renderer;
class Ui;
class Audio;
class Prefs;
class Analytics;
class Haptics;

class Scene {
 public:
  Scene(std::string name, int build_index) : name(std::move(name)), build_index(build_index) {}
  std::string name;
  int build_index;  // -1 for a scene loaded from a file outside the build list
  std::string file;
  const std::vector<GameObject*>& roots() const { return roots_.items(); }
  GameObject* find_path(std::string_view path) const;
  bool unloading = false;

 private:
  friend class World;
  friend class GameObject;
  friend class Builder;
  ChildList roots_;
};

// The suffix clone() appends to a copy's name, and the name without it (each one, for a copy of
// a copy): the name of the template or object it was made from.
inline constexpr std::string_view kCloneSuffix = "(Clone)";
std::string strip_clone_suffix(std::string name);

class World {
 public:
  explicit World(std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  std::shared_ptr<Slots> slots = std::make_shared<Slots>();  // first, so it outlives every object
  Log log;
  Random random;
  Time time;
  Scheduler routines{time, log};
  Registry registry;
  Input input;
  Physics* physics = nullptr;
  Navigation* nav = nullptr;
  Animation* anim = nullptr;
  Renderer* render = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  Prefs* prefs = nullptr;
  Analytics* analytics = nullptr;
  Haptics* haptics = nullptr;

  // Objects.
  GameObject* create(const std::string& name, GameObject* parent = nullptr, Scene* scene = nullptr);
  // Copies a template or any object tree, appends "(Clone)" to the root's name, places it
  // under `parent` (or at the top of the active scene) and wakes its behaviours at once.
  GameObject* clone(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
  GameObject* clone(const GameObject& source, GameObject* parent = nullptr);
  void destroy(GameObject* o, float delay = 0);
  void destroy(Component* c);
  void flush_destroys();  // the safe point: takes apart what was marked
  void run_timers();      // delayed destroys and delayed calls whose time has come

  // Scenes. Loading by build index is requested and done at the next scene point of the frame.
  std::vector<std::string> build_list;  // scene files by build index; "" where unused
  std::string assets_dir;
  AssetChecks asset_checks;
  Scene* active_scene() const;
  Scene* templates() { return templates_.get(); }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* scene_by_index(int build_index) const;
  void request_load(int build_index);
  void request_unload(int build_index);
  // The requests waiting for the next scene point, in order: (load?, build index).
  const std::vector<std::pair<bool, int>>& scene_requests() const { return scene_requests_; }
  // Scene requests are carried out here; throws SceneError on a broken file (nothing is kept).
  void apply_scene_requests();
  Scene* load_scene_file(const std::string& path, int build_index = -1);
  // Reads a scene file as load_scene_file does and takes it apart at once, nothing in it woken
  // (no sound decoded or played, no behaviour run): throws SceneError as the load would.
  void check_scene_file(const std::string& path, int build_index = -1);
  void unload(Scene* s);
  // Finds a template by name, loading <assets>/templates/<name>.json on first use.
  GameObject* find_template(const std::string& name);
  GameObject* find_path(std::string_view path) const;  // in every loaded scene
  std::vector<GameObject*> all_objects() const;

  // Frame moments over every live behaviour.
  void run_starts();
  void run_update();
  void run_late_update();
  void run_fixed_update();
  void broadcast(const std::function<void(Behaviour&)>& fn);  // every active-and-enabled behaviour
  std::size_t behaviour_count() const { return behaviours_.size(); }
  std::size_t object_count() const { return objects_.size(); }

  void invoke(Behaviour* b, std::string_view method, float delay);
  void cancel_invoke(Behaviour* b);

  // Where a scripted `tap <path>` presses, in top-left screen pixels (set by the canvas).
  std::function<bool(const std::string& path, glm::vec2& at)> tap_point;
  // The window reports going to the background (true) and coming back (false); set by the App.
  std::function<void(bool paused)> on_pause;
  // Load time of each scene file, in milliseconds, by scene name.
  std::vector<std::pair<std::string, double>> load_times;

  // Hooks for engine modules.
  std::vector<std::function<void(GameObject&)>> on_object_destroyed;
  // Counts every change of parent, so a service can tell that no object changed its place in
  // the hierarchy without walking it.
  std::uint64_t reparents = 0;

 private:
  Scene* build_scene_file(const std::string& path, int build_index, std::vector<GameObject*>& roots);

  friend class GameObject;
  friend class Behaviour;
  friend class SceneLoader;
  friend class Builder;
  // Makes an object and takes ownership of it (memory from the world's free list: levels make
  // and drop many small clones, and the general allocator is slow at that pattern).
  GameObject* make_object(const std::string& name);
  void free_object(GameObject* o);
  void track(Behaviour* b);
  void untrack(Behaviour* b);
  void take_apart(GameObject* o);
  std::vector<GameObject*> scratch_;  // reused by take_apart
  void compact();
  template <class Fn>
  void each_behaviour(std::uint8_t hook, Fn&& fn);

  struct Timer {
    double when;
    Ref<GameObject> object;    // delayed destroy
    Ref<Behaviour> behaviour;  // delayed call
    std::function<void(Behaviour&)> call;
  };

  // Objects are cut from chunks in the order they are made. The sanitizer build never hands
  // a freed object's memory out again and keeps it poisoned, so a use after destruction is
  // reported instead of reading a recycled object.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kReuseObjects = false;
#else
  static constexpr bool kReuseObjects = true;
#endif
  static constexpr std::size_t kChunkObjects = 256;
  struct alignas(64) Chunk {
    struct Slot {
      alignas(GameObject) std::byte bytes[sizeof(GameObject)];
    };
    Slot at[kChunkObjects];
    Chunk();
    ~Chunk();
  };
  std::vector<std::unique_ptr<Chunk>> object_chunks_;  // ahead of the lists into it: freed after them
  std::size_t chunk_used_ = 0;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> templates_;
  std::vector<GameObject*> objects_;
  std::vector<void*> free_objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<std::uint8_t> behaviour_hooks_;  // beside behaviours_: a walk skips without a load
  std::vector<std::uint32_t> due_;             // reused by each_behaviour
  std::vector<Ref<Behaviour>> pending_starts_;
  // Behaviours enabled and disabled again before their start, in the order they were queued
  // (see run_starts); walked only when one of them comes back, or once many of them are gone.
  std::vector<Ref<Behaviour>> dormant_starts_;
  bool dormant_woke_ = false;
  std::size_t dormant_gone_ = 0;
  bool holes_ = false;
  std::vector<GameObject*> doomed_;
  std::vector<Component*> doomed_components_;
  std::vector<Timer> timers_;
  double next_timer_ = std::numeric_limits<double>::infinity();  // no timer is due before
  void add_timer(Timer t);
  std::vector<std::pair<bool, int>> scene_requests_;  // (load?, build index)
  std::vector<std::string> templates_loading_;        // catches a template that contains itself
};

}  // namespace eng
