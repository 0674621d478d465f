// The machine's memory as the stress scenes meet it: a walk of dependent loads over a working
// set of the given megabytes, each load at a random 64-byte line, so no prefetcher can guess
// it. About 13 MB and 170 MB are what the 1x and 16x stress scenes hold beyond the program's
// start; the step from one row to the next is how much dearer each scattered read of a scene
// object becomes when the scene outgrows the caches. A repetition makes a million loads, so its
// milliseconds read as nanoseconds a load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct alignas(64) Line {
  std::uint32_t next;
};

void BM_RandomLoads(benchmark::State& state) {
  const std::size_t lines = static_cast<std::size_t>(state.range(0)) * 1024 * 1024 / sizeof(Line);
  std::vector<std::uint32_t> order(lines);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<Line> set(lines);
  for (std::size_t i = 0; i < lines; ++i) set[order[i]].next = order[(i + 1) % lines];
  std::uint32_t at = order[0];
  for (std::size_t i = 0; i < lines; ++i) at = set[at].next;  // warm what fits
  for (auto _ : state) {
    for (int i = 0; i < 1'000'000; ++i) at = set[at].next;
    benchmark::DoNotOptimize(at);
  }
}
BENCHMARK(BM_RandomLoads)->Arg(1)->Arg(13)->Arg(52)->Arg(170)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
