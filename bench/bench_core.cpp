// Costs of the engine core: frame calls, routine resumption, cloning and scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneLoader.h"

using namespace eng;

namespace {

// The lightest useful behaviour: update() is one increment, so a timed frame is nearly all
// dispatch, and ie_Wait() never ends, so its routine can be resumed on every pass.
struct Ticker : Behaviour {
  int ticks = 0;
  float _n_value = 0;
  void update() override { ++ticks; }
  Routine ie_Wait() {
    for (;;) co_await next_frame();
  }
};

void register_types(Registry& reg) { reg.add<Ticker>("Ticker").field("_n_value", &Ticker::_n_value); }

// Runs the world's passes by hand, since no App drives it here. The order matters: starts come
// before updates, and destroys are flushed last, once no pass is still running.
void frame(World& w) {
  w.time.frame += 1;
  w.run_timers();
  w.run_starts();
  w.run_update();
  w.routines.run_frame_pass();
  w.run_late_update();
  w.routines.run_end_of_frame_pass();
  w.flush_destroys();
}

void BM_Frame10kBehaviours(benchmark::State& state) {
  World w;
  register_types(w.registry);
  for (int i = 0; i < 10000; ++i) w.create("T" + std::to_string(i))->add<Ticker>();
  // One untimed frame gets first-frame work such as run_starts out of the measurement.
  frame(w);
  for (auto _ : state) frame(w);
  state.counters["behaviours"] = static_cast<double>(w.behaviour_count());
}
BENCHMARK(BM_Frame10kBehaviours)->Unit(benchmark::kMillisecond);

void BM_Resume10kRoutines(benchmark::State& state) {
  World w;
  register_types(w.registry);
  auto* t = w.create("Host")->add<Ticker>();
  // A single host owns all 10,000 routines, so the loop times resumption and not a walk over many
  // objects.
  for (int i = 0; i < 10000; ++i) t->start_routine(t->ie_Wait());
  for (auto _ : state) {
    w.time.frame += 1;
    w.routines.run_frame_pass();
  }
  state.counters["routines"] = static_cast<double>(w.routines.count());
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMillisecond);

void BM_CloneDestroy20ObjectTemplate1000Times(benchmark::State& state) {
  World w;
  register_types(w.registry);
  GameObject* root = w.create("Tmpl");
  // Part0 hangs from the root and Part1 to Part18 from Part0, which is root->child(0) by then: 20
  // objects on three levels, 19 of them with a Ticker.
  for (int i = 0; i < 19; ++i) w.create("Part" + std::to_string(i), i ? root->child(0) : root)->add<Ticker>();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) w.destroy(w.clone(*root));
    w.flush_destroys();
  }
}
BENCHMARK(BM_CloneDestroy20ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
  std::string path = (std::filesystem::temp_directory_path() / "bench-5000.json").string();
  {
    std::ofstream out(path);
    out << "{\"objects\": [";
    // 100 rooms of 49 items each: 100 * (1 + 49) = 5000 objects.
    for (int r = 0; r < 100; ++r) {
      out << (r ? "," : "") << "{\"name\": \"Room" << r << "\", \"position\": [" << r * 14
          << ", 0, 0], \"children\": [";
      for (int i = 0; i < 49; ++i)
        out << (i ? "," : "") << "{\"name\": \"Item" << i << "\", \"position\": [" << i << ", 0, 1], \"rotation\": [0, "
            << i << ", 0], \"components\": [{\"type\": \"Ticker\", \"_n_value\": " << i << "}]}";
      out << "]}";
    }
    out << "]}";
  }
  World w;
  register_types(w.registry);
  for (auto _ : state) {
    Scene* s = w.load_scene_file(path, 2);
    // Unloading stays off the clock, but must happen or scenes would pile up across iterations.
    state.PauseTiming();
    w.unload(s);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
