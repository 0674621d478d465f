// Loading and unloading a scene file of N top-level objects, each with a name, a position and a
// layer: the time per object should stay flat from 10k to 1M objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/app/Module.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

std::string scene_of(long n) {
  std::string path = (std::filesystem::temp_directory_path() / ("bench-load-" + std::to_string(n) + ".json")).string();
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path);
  out << "{\"objects\": [\n";
  for (long i = 0; i < n; ++i)
    out << (i ? ",\n" : "") << "{\"name\": \"O" << i << "\", \"position\": [" << i % 100 << ", 0, " << i / 100
        << "], \"layer\": 3}";
  out << "]}\n";
  return path;
}

void BM_LoadUnload(benchmark::State& state) {
  const long n = state.range(0);
  const std::string path = scene_of(n);
  World w;
  register_engine_types(w.registry);
  double load_s = 0, unload_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Scene* s = w.load_scene_file(path);
    auto t1 = std::chrono::steady_clock::now();
    w.unload(s);
    auto t2 = std::chrono::steady_clock::now();
    load_s += std::chrono::duration<double>(t1 - t0).count();
    unload_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double per = 1e9 / static_cast<double>(n * static_cast<long>(state.iterations()));
  state.counters["load_ns_per_object"] = load_s * per;
  state.counters["unload_ns_per_object"] = unload_s * per;
}
BENCHMARK(BM_LoadUnload)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4);

}  // namespace
BENCHMARK_MAIN();
