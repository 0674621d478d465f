#pragma once
// Physics: the 3D simulation over Bullet, reached as `world().physics`. Each fixed step it
// brings moved static and kinematic colliders to their transforms, steps 0.02 s, writes dynamic
// bodies back to their transforms, then calls the trigger and collision hooks of the behaviours
// on each collider's object and on its body's object. The rules are the common authoring
// engines': a pair reports only when one side has a Rigidbody; solid contacts need one dynamic
// side, trigger contacts do not; two layers that ignore each other never meet, in contacts,
// triggers and queries alike; a destroyed or deactivated collider leaves its pairs without exit
// calls. Queries see the poses of the last step (sync_transforms() brings moved transforms in
// first) and hit triggers unless told not to.
//
// Errors: nothing here throws during a frame. A collider that cannot be built (a broken mesh)
// or a joint without its body is logged once with the object's path and left out.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "platform/app/Module.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

class btDiscreteDynamicsWorld;

namespace eng {

struct ContactEvent;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RayHit {
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;  // the collider's body; null for a static collider
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  int triangle = -1;    // MeshCollider: the triangle hit
  glm::vec2 uv2{0.0f};  // MeshCollider with uv2: interpolated at the hit
};

class Physics : public Module {
 public:
  static constexpr float kMinExtent = 1e-3f;      // smallest radius, height or half size
  static constexpr float kMaxRayDistance = 1e4f;  // rays longer than this are cut
  static constexpr float kTouchDistance = 0.02f;  // contact gap that still counts as touching
  static constexpr float kThinBody = 0.05f;       // bodies with a half size below this are always swept

  explicit Physics(World& world);
  ~Physics() override;
  const char* name() const override { return "physics"; }
  void fixed_step(float dt) override;

  glm::vec3 gravity() const { return gravity_; }
  void set_gravity(glm::vec3 g);

  // The layer collision matrix; every pair of layers collides until told otherwise.
  void ignore_layers(int a, int b, bool ignore = true);
  bool layers_collide(int a, int b) const;

  // Colliders overlapping the shape, each once, in no set order.
  std::vector<Collider*> overlap_sphere(glm::vec3 center, float radius, std::uint32_t layer_mask = kAllLayers,
                                        bool query_triggers = true);
  std::vector<Collider*> overlap_capsule(glm::vec3 p0, glm::vec3 p1, float radius,
                                         std::uint32_t layer_mask = kAllLayers, bool query_triggers = true);
  // The first collider along the ray from `origin` in direction `dir` within `max_dist`.
  bool raycast(glm::vec3 origin, glm::vec3 dir, float max_dist, std::uint32_t layer_mask, RayHit& hit,
               bool query_triggers = true);
  bool raycast(glm::vec3 origin, glm::vec3 dir, RayHit& hit, float max_dist = kMaxRayDistance) {
    return raycast(origin, dir, max_dist, kDefaultRaycastLayers, hit);
  }
  // Every collider along the ray, nearest first.
  std::vector<RayHit> raycast_all(glm::vec3 origin, glm::vec3 dir, float max_dist = kMaxRayDistance,
                                  std::uint32_t layer_mask = kDefaultRaycastLayers, bool query_triggers = true);

  // Brings colliders and bodies whose transforms moved since the last step into the simulation.
  void sync_transforms();

  // The library world, for measurements against bare library calls.
  btDiscreteDynamicsWorld& bullet();

  // Called by the components as they join, change and leave.
  void add(Collider& c);
  void remove(Collider& c);
  void changed(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void changed(Rigidbody& b);
  void add(HingeJoint& j);
  void remove(HingeJoint& j);
  void teleport(Rigidbody& b);  // the body's transform was set: move the body there now

 private:
  struct Lib;       // the library objects (Entry.h)
  struct Stepping;  // a body in the library world (Entry.h)
  struct Touch {
    Collider* a;
    Collider* b;  // a < b
    bool trigger;
    glm::vec3 point;
    glm::vec3 normal;  // from b towards a
    float depth;
    glm::vec3 va, vb;  // the bodies' velocities as the step began
  };
  void refresh();
  void classify(Collider& c);
  void build_body(Rigidbody& b);
  void build_standalone(Collider& c, Rigidbody* attached);
  void build_joint(HingeJoint& j);
  bool has_joint(const Rigidbody& b) const;
  void join(Rigidbody& b);    // into the library world and the sync's list
  void leave(Rigidbody& b);   // out of both
  void restep(Rigidbody& b);  // its sync record anew after a rebuild
  void drop_joints_of(Rigidbody& b);
  void drop_entry(Entry*& e);
  void drop_alone(Collider& c);  // a collider's own entry, and its place in alone_
  Entry* new_entry();
  void mark(Collider& c);
  void mark(Rigidbody& b);
  void sync_in();
  void sync_parts(Rigidbody& b);
  void sync_out();
  static constexpr std::size_t kAhead = 8;  // bodies the sync asks for ahead of its walk
  static void ask_ahead(const Stepping& s);
  void purge_pairs(const Collider& c);
  void drop_gone_pairs();
  bool body_changed(Collider& c, const Rigidbody* body) const;
  void attach(Collider& c, Rigidbody* body);  // keeps the body's riders in step
  void clean_all_pairs();
  void gather(std::vector<Touch>& out);
  static glm::vec3 step_velocity(const Entry& e);
  void report(std::vector<Touch>& now);
  void complain(const Component& c, const std::string& what);

  World& world_;
  std::unique_ptr<Lib> lib_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint32_t collide_[kLayerCount];
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Rigidbody*> bodies_;
  // The bodies in the library world: the sync walks these, not the carried items kept out.
  std::vector<Stepping> stepping_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> alone_;  // those standing on their own, with an entry of their own
  std::vector<HingeJoint*> joints_;
  std::vector<Collider*> dirty_colliders_;
  std::vector<Rigidbody*> dirty_bodies_;
  bool joints_dirty_ = false;
  struct Pair {
    Collider* a;
    Collider* b;
    bool trigger;
  };
  std::vector<Pair> pairs_;            // touching after the last step, sorted by (a, b)
  std::vector<Pair> next_;             // the list being made, kept to reuse its memory
  std::vector<Touch> now_;             // this step's touches, kept likewise
  std::vector<ContactEvent> events_;   // this step's calls, kept likewise
  std::vector<const Collider*> gone_;  // removed since, their pairs still to drop
};

// The collider, body and joint kinds with their scene fields.
void register_physics_types(Registry& reg);

}  // namespace eng
