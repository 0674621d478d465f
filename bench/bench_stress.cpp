// The stress scene (bench/scenes/make_stress.py) played by the real program headless: 100 armed
// characters of both teams, 24 of them shooting each other (about 50 projectiles in the air),
// 20 working stations, and 1,000 items, half carried on the other 76 characters' backs and half
// flying to them, at 1x, 4x and 16x everything. The carriers stand out of the fight, since a hit
// knocks the stack off a back; an item knocked off all the same is flown back at the next round.
// The target is 1.5 ms a frame at 1x; the larger scenes show how the cost grows with the work.
// Every scale measures the same frames (one round of flights) on one scene kept across the
// repetitions, so the figures compare like with like and a repetition does not reload 164k
// objects.
// The parts benchmark times the physics step, overlap queries at the fighters and the crowd
// update of the 1x scene through our layer and as bare library calls on the same world. A bare
// program has to do part of what our step does too: put the kinematic bodies (the carried and
// flying items and the triggers riding on them) and the moving bodies the game put back where
// they now are, and read the moving bodies back after the step. "step_ratio" holds ours against
// that same work done in bare calls; "step_call_ratio" against the library's step call alone.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>

#include "bench_options.h"
#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Out.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Entry.h"
#include "platform/physics/Physics.h"
#include "production/Pallet.h"
#include "production/Stack_Trash.h"

namespace {

constexpr double kTargetMs = 1.5;
constexpr int kItems = 1000;  // at 1x, over the carriers: half carried, half flying
constexpr int kPallets = 4;
// A trash flight takes 30 frames; every measured frame stays inside one round of flights.
constexpr int kMeasuredPerRound = 28;
constexpr float kQueryRadius = 7;  // a pistol's reach: what a fighter looks around itself for

std::string scene_file(int scale) {
  return (std::filesystem::path(__FILE__).parent_path() / "scenes" / ("stress_" + std::to_string(scale) + ".json"))
      .string();
}

struct Stress {
  std::filesystem::path dir;
  eng::Options opts;
  std::unique_ptr<eng::App> app;
  eng::GameObject* tmpl = nullptr;
  std::vector<eng::Ref<game::Unit>> fighters;  // every character of both teams
  std::vector<eng::Ref<game::Unit>> carriers;  // those out of the fight, named C...
  std::vector<int> carried;                    // how many items each carrier keeps on its back
  std::vector<eng::Ref<game::Pallet>> pallets;
  std::vector<std::vector<eng::Ref<game::Stack_Trash>>> loads;  // each carrier's items
  int in_round = 0;
  // What each phase of the measured frames took, summed.
  static constexpr std::array<const char*, 11> kPhases = {"input",    "timers",     "physics",     "update",
                                                          "routines", "animation",  "late_update", "end_of_frame",
                                                          "destroy",  "navigation", "render"};
  std::array<double, kPhases.size()> phase_ms{};
  long measured = 0;

  eng::World& w() { return app->world(); }

  bool open(int scale, std::string& error) {
    dir = std::filesystem::temp_directory_path() / ("bench-stress-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (auto err = bench::headless_options(opts, dir, {"--scene", scene_file(scale)})) {
      error = *err;
      return false;
    }
    app = std::make_unique<eng::App>(opts, &game::register_types);
    if (!app->setup()) {
      error = "the stress scene did not load (make it with bench/scenes/make_stress.py)";
      return false;
    }
    app->frame(opts.dt);
    // The start screen holds fire until the player's first tap: take it away as the tap would.
    if (game::PROTO::_ && game::PROTO::_->_ui_Help) game::PROTO::_->_ui_Help->set_active(false);
    tmpl = w().find_path("Templates/Trash");
    for (eng::GameObject* o : w().all_objects())
      if (auto* u = o->find<game::Unit>(); u && !o->find<game::HERO>() && u->_klan >= 0) {
        fighters.emplace_back(u);
        if (o->name.starts_with("C")) carriers.emplace_back(u);
      }
    for (int i = 1; i <= kPallets; ++i)
      if (auto* p = w().find_path("LEVEL/Room 1/Factory " + std::to_string(i) + "/Pallet"))
        pallets.emplace_back(p->find<game::Pallet>());
    if (!tmpl || carriers.empty() || static_cast<int>(pallets.size()) != kPallets) {
      error = "the stress scene lacks its trash template, carriers or pallets";
      return false;
    }
    const int n = static_cast<int>(carriers.size()), items = kItems * scale;
    loads.resize(carriers.size());
    for (int i = 0; i < n; ++i) {
      game::Unit& u = *carriers[i];
      int load = items / n + (i < items % n ? 1 : 0);
      carried.push_back(load / 2);
      for (int k = 0; k < load; ++k) {
        game::Stack_Trash& t = spawn(u.transform().position() + glm::vec3(1, 0.5f, 1));
        loads[i].emplace_back(&t);
        if (k < carried.back()) {
          u._stack_S.emplace_back(&t);
          u.fn_Stack_Plus(&t);
        } else {
          t.start_routine(t.ie_Magnit(&u));
        }
      }
    }
    // Lets the fight start: the first shots are in the air before anything is measured.
    for (int f = 0; f < 60; ++f) app->frame(opts.dt);
    return true;
  }

  ~Stress() {
    app.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  game::Stack_Trash& spawn(glm::vec3 at) {
    return *w().clone(*tmpl, at, glm::quat(1, 0, 0, 0), &game::GAME::_->object())->find<game::Stack_Trash>();
  }
  // Lands the last round's flights, takes their items back off the backs and flies them again
  // (with those a hit knocked off, from where they lie), and drops trash on every pallet so the
  // factories keep working.
  void new_round() {
    for (int f = 0; f < 4; ++f) app->frame(opts.dt);
    for (std::size_t i = 0; i < carriers.size(); ++i) {
      game::Unit* u = carriers[i].get();
      if (!u) continue;
      while (static_cast<int>(u->_stack_S.size()) > carried[i]) {
        eng::Ref<game::Stack> s = u->_stack_S.back();
        u->_stack_S.pop_back();
        if (auto* t = dynamic_cast<game::Stack_Trash*>(s.get())) {
          t->object().set_parent(&game::GAME::_->object(), false);
          t->object().transform.set_position(u->transform().position() + glm::vec3(1, 0.5f, 1));
          t->start_routine(t->ie_Magnit(u));
        }
      }
      for (auto& t : loads[i])
        if (t && t->_corr_Magnit == 0 && t->object().parent() == nullptr) t->start_routine(t->ie_Magnit(u));
    }
    for (auto& p : pallets)
      if (p) {
        game::Stack_Trash& t = spawn(p->transform().position() + glm::vec3(0, 1, 0));
        p->start_routine(p->ie_In(nullptr, &t));
      }
  }
  // One measured frame; between rounds the untimed refill.
  template <class Timing>
  void frame(Timing& state) {
    for (std::size_t i = 0; i < kPhases.size(); ++i) phase_ms[i] -= app->phase_total_ms(kPhases[i]);
    app->frame(opts.dt);
    for (std::size_t i = 0; i < kPhases.size(); ++i) phase_ms[i] += app->phase_total_ms(kPhases[i]);
    ++measured;
    if (++in_round < kMeasuredPerRound) return;
    state.PauseTiming();
    new_round();
    in_round = 0;
    state.ResumeTiming();
  }
  std::size_t projectiles() {
    std::size_t n = 0;
    for (eng::GameObject* o : w().all_objects()) n += o->active_in_hierarchy() && o->find<game::Out>() != nullptr;
    return n;
  }
  std::size_t items() {
    std::size_t n = 0;
    for (eng::GameObject* o : w().all_objects()) n += o->find<game::Stack_Trash>() != nullptr;
    return n;
  }
};

// The opened scene, kept for all repetitions of its scale. Only one is open at a time: the game's
// own single objects (the GAME, the HERO) belong to the scene that woke last, so a second
// world would hand its items to the first one's GAME.
std::map<int, std::unique_ptr<Stress>> opened;

Stress* scene(int scale, benchmark::State& state) {
  if (!opened.count(scale)) opened.clear();
  auto& s = opened[scale];
  if (!s) {
    s = std::make_unique<Stress>();
    std::string error;
    if (!s->open(scale, error)) {
      state.SkipWithError(error.c_str());
      s.reset();
      return nullptr;
    }
  }
  return s.get();
}

void BM_StressFrame(benchmark::State& state) {
  Stress* sp = scene(static_cast<int>(state.range(0)), state);
  if (!sp) return;
  Stress& s = *sp;
  for (auto _ : state) s.frame(state);
  // The larger scenes are held to how they grow (tools/bench.sh), not to a time of their own.
  if (state.range(0) == 1) state.counters["target_ms"] = kTargetMs;
  state.counters["fighters"] = static_cast<double>(s.fighters.size());
  state.counters["items"] = static_cast<double>(s.items());
  // Counted after the timed frames: a walk over every object between them would leave the next
  // frame the caches of the walk. tools/bench.sh fails a repetition whose fight has died out.
  state.counters["projectiles"] = static_cast<double>(s.projectiles());
  state.counters["objects"] = static_cast<double>(s.w().object_count());
  // Where the frame goes, to read how each part grows with the scale: the mean of each phase
  // over the measured frames (a median would hide that one frame in six takes no physics step).
  for (std::size_t i = 0; i < s.kPhases.size(); ++i)
    if (s.measured > 0)
      state.counters[std::string("ms_") + s.kPhases[i]] = s.phase_ms[i] / static_cast<double>(s.measured);
}
BENCHMARK(BM_StressFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredPerRound);

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// What our layer adds on top of the libraries, on the bodies and agents of the 1x scene, and of
// the 16x one to show how the bare libraries themselves grow: each iteration runs our call and
// the bare one on the same world.
// The bodies' poses as a bare program keeps them: pushed into the library, read back out.
// What it pushes is where the game has put each object it moved since the last step: the
// kinematic bodies, the colliders of their own and the moving bodies the game put back (a
// walker held to its agent's place), taken before the timing as a bare program has them at
// hand; so whichever step goes first pays for the moves, as each would alone.
struct BarePoses {
  std::vector<std::pair<btCollisionObject*, btTransform>> in;
  std::vector<btTransform> out;
  void take(btDiscreteDynamicsWorld& bw) {
    in.clear();
    auto& all = bw.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      btCollisionObject* o = all[i];
      const eng::Entry* e = eng::entry_of(o);
      if (!e || (!e->collider && !e->body)) continue;
      if (e->dynamic) {
        const eng::Transform& t = e->body->object().transform;
        if (t.version() != e->version) in.emplace_back(o, eng::body_frame(*e, eng::pose_of(t)));
        continue;
      }
      btTransform pose = e->collider ? eng::collider_pose(*e->collider)
                                     : eng::body_frame(*e, eng::pose_of(e->body->object().transform));
      if (!(pose == o->getWorldTransform())) in.emplace_back(o, pose);
    }
  }
  void push(btDiscreteDynamicsWorld& bw) {
    for (auto& [o, pose] : in) {
      o->setWorldTransform(pose);
      bw.updateSingleAabb(o);
    }
  }
  void pull(btDiscreteDynamicsWorld& bw) {
    out.clear();
    auto& all = bw.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      btRigidBody* b = btRigidBody::upcast(all[i]);
      if (b && !b->isStaticOrKinematicObject() && b->isActive()) out.push_back(b->getWorldTransform());
    }
    int contacts = 0;
    btDispatcher& d = *bw.getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) contacts += d.getManifoldByIndexInternal(i)->getNumContacts();
    benchmark::DoNotOptimize(contacts);
  }
};

void BM_StressPartsOursVsBare(benchmark::State& state) {
  Stress* sp = scene(static_cast<int>(state.range(0)), state);
  if (!sp) return;
  Stress& s = *sp;
  eng::Physics& phys = *s.w().physics;
  eng::Navigation& nav = *s.w().nav;
  btDiscreteDynamicsWorld& bw = phys.bullet();
  btSphereShape sphere(kQueryRadius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  struct Hits : btCollisionWorld::ContactResultCallback {
    int n = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      ++n;
      return 0;
    }
  };
  const float dt = s.opts.dt;
  BarePoses poses;
  long turn = 0;
  double step[2] = {0, 0}, step_call = 0, query[2] = {0, 0}, crowd[2] = {0, 0};
  for (auto _ : state) {
    std::vector<glm::vec3> at;
    for (auto& u : s.fighters)
      if (u) at.push_back(u->transform().position() + glm::vec3(0, 1, 0));
    poses.take(bw);
    // Whichever step goes first after the game's frame meets the cold caches: take turns.
    Clock::time_point ours0, ours1, bare0, bare1, tc0, tc1;
    auto bare = [&] {
      bare0 = Clock::now();
      poses.push(bw);
      tc0 = Clock::now();
      bw.stepSimulation(eng::Time::kFixedStep, 0);
      tc1 = Clock::now();
      poses.pull(bw);
      bare1 = Clock::now();
    };
    if (++turn % 2) bare();
    ours0 = Clock::now();
    phys.fixed_step(eng::Time::kFixedStep);
    ours1 = Clock::now();
    if (turn % 2 == 0) bare();
    auto t2 = Clock::now();
    std::size_t found = 0;
    for (glm::vec3 p : at) found += phys.overlap_sphere(p, kQueryRadius).size();
    auto t3 = Clock::now();
    int bare_found = 0;
    for (glm::vec3 p : at) {
      Hits h;
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      bw.contactTest(&probe, h);
      bare_found += h.n;
    }
    auto t4 = Clock::now();
    // The crowd's update, like the step, is faster second, on the agents the first one has just
    // read: take turns here too.
    Clock::time_point n0, n1, c0, c1;
    auto bare_crowd = [&] {
      c0 = Clock::now();
      nav.crowd()->update(dt, nullptr);
      c1 = Clock::now();
    };
    if (turn % 2) bare_crowd();
    n0 = Clock::now();
    nav.navigate(dt);
    n1 = Clock::now();
    if (turn % 2 == 0) bare_crowd();
    benchmark::DoNotOptimize(found + static_cast<std::size_t>(bare_found));
    step[0] += ms(ours0, ours1), step[1] += ms(bare0, bare1), step_call += ms(tc0, tc1);
    query[0] += ms(t2, t3), query[1] += ms(t3, t4);
    crowd[0] += ms(n0, n1), crowd[1] += ms(c0, c1);
    s.frame(state);
  }
  auto put = [&](const char* name, double(&v)[2]) {
    double n = static_cast<double>(state.iterations());
    state.counters[std::string(name) + "_ours_ms"] = v[0] / n;
    state.counters[std::string(name) + "_bare_ms"] = v[1] / n;
    state.counters[std::string(name) + "_ratio"] = v[1] > 0 ? v[0] / v[1] : 0;
  };
  put("step", step);
  double n = static_cast<double>(state.iterations());
  state.counters["step_call_ms"] = step_call / n;
  state.counters["step_call_ratio"] = step_call > 0 ? step[0] / step_call : 0;
  put("query", query);
  put("crowd", crowd);
  // Both crowd figures move the same agents only if every character of the scene is in the crowd.
  int in_crowd = 0;
  for (int i = 0; i < nav.crowd()->getAgentCount(); ++i) in_crowd += nav.crowd()->getAgent(i)->active ? 1 : 0;
  state.counters["agents"] = static_cast<double>(nav.agent_count());
  state.counters["crowd_agents"] = in_crowd;
  // The target holds for the stress scene as asked for; the 16x run is there to show growth.
  if (state.range(0) == 1) state.counters["target_ratio"] = 1.3;
}
BENCHMARK(BM_StressPartsOursVsBare)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredPerRound);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  opened.clear();
  benchmark::Shutdown();
  return 0;
}
