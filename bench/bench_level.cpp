// A level reload as the game does it between rounds: unload the level, load it again from its
// file and build its navigation mesh, all at one frame's scene point. The timed part is the whole
// frame that does it, with the mesh built cold each time (the memory and disk caches emptied and
// the current mesh dropped, or reloading the same level would find its mesh at once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench_options.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace {

constexpr double kTargetMs = 20;

void reload(benchmark::State& state, int build_index) {
  auto dir = std::filesystem::temp_directory_path() / ("bench-level-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  eng::Options opts;
  if (auto err = bench::headless_options(opts, dir)) {
    state.SkipWithError(err->c_str());
    return;
  }
  {
    eng::App app(opts, &game::register_types);
    if (!app.setup()) {
      state.SkipWithError("the start scene did not load");
      return;
    }
    eng::World& w = app.world();
    for (int f = 0; f < 10; ++f) app.frame(opts.dt);
    w.request_unload(2);
    w.request_load(build_index);
    app.frame(opts.dt);
    long built = 0;
    for (auto _ : state) {
      w.nav->clear();
      w.nav->cache().clear_memory();
      std::filesystem::remove_all(dir / "data" / "navmesh");
      w.request_unload(build_index);
      w.request_load(build_index);
      auto t0 = std::chrono::steady_clock::now();
      app.frame(opts.dt);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      built += w.nav->source() == eng::Navigation::Source::Built;
      state.PauseTiming();
      app.frame(opts.dt);
      state.ResumeTiming();
    }
    state.counters["target_ms"] = kTargetMs;
    state.counters["objects"] = static_cast<double>(w.object_count());
    state.counters["navmesh_built"] = static_cast<double>(built) / static_cast<double>(state.iterations());
  }
  std::filesystem::remove_all(dir);
}

void BM_ReloadLevel1(benchmark::State& state) { reload(state, 2); }
BENCHMARK(BM_ReloadLevel1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReloadLevel2(benchmark::State& state) { reload(state, 3); }
BENCHMARK(BM_ReloadLevel2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
