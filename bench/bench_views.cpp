// The shipped levels as the player sees them: each room of each level scene drawn off-screen at
// 720 x 1480 on the software rasteriser, the camera following the hero where a room starts,
// the in-game screen over it. Targets: 10 ms a picture and at most 200 draw calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench_options.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Renderer.h"

namespace {

constexpr double kTargetMs = 10;
constexpr int kMaxDrawCalls = 200;
constexpr float kRoomStep = 14;

// Under callgrind started with --collect-atstart=no, ARCADE_COUNTED_FRAMES=N counts the
// instructions of N frames after a few more of warm-up: the rasteriser compiles its shader
// variants in the first frames, which would swamp the count.
void counted_frames(eng::App& app, float dt) {
  const char* n = std::getenv("ARCADE_COUNTED_FRAMES");
  if (!n) return;
  for (int f = 0; f < 5; ++f) app.frame(dt);
  CALLGRIND_TOGGLE_COLLECT;
  for (int f = 0, count = std::atoi(n); f < count; ++f) {
    app.frame(dt);
    glFinish();
  }
  CALLGRIND_TOGGLE_COLLECT;
}

void room_view(benchmark::State& state, const char* scene, int room) {
  auto dir = std::filesystem::temp_directory_path() / ("bench-views-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = std::string(ARCADE_ASSETS) + "/scenes/" + scene;
  eng::Options opts;
  if (auto err = bench::headless_options(
          opts, dir, {"--scene", file, "--capture", (dir / "cap").string(), "--capture-every", "1000000000"})) {
    state.SkipWithError(err->c_str());
    return;
  }
  {
    // Every frame drawn, not only the saved ones: otherwise the loop times the culling alone.
    opts.draw_all = true;
    eng::App app(opts, &game::register_types);
    if (!app.setup() || !app.world().render->drawing()) {
      state.SkipWithError("no off-screen picture");
      return;
    }
    eng::World& w = app.world();
    eng::GameObject* hero = w.find_path("Hero");
    eng::GameObject* help = w.find_path("Canvas/Help");
    eng::GameObject* screen = w.find_path("Canvas/Game");
    if (!hero || !help || !screen) {
      state.SkipWithError("no hero or screens");
      return;
    }
    for (int f = 0; f < 3; ++f) app.frame(opts.dt);
    help->set_active(false);
    screen->set_active(true);
    // The hero where a room starts; the camera follows him there.
    hero->transform.set_position({kRoomStep * static_cast<float>(room - 1) - 3, 0, -2});
    for (int f = 0; f < 30; ++f) app.frame(opts.dt);
    counted_frames(app, opts.dt);
    for (auto _ : state) {
      app.frame(opts.dt);
      glFinish();
    }
    const eng::RenderStats& st = w.render->stats();
    state.counters["target_ms"] = kTargetMs;
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["max_draw_calls"] = kMaxDrawCalls;
    state.counters["triangles"] = static_cast<double>(st.triangles);
    if (st.draw_calls > kMaxDrawCalls) state.SkipWithError("more draw calls than the budget");
  }
  std::filesystem::remove_all(dir);
}

void BM_Level1Room(benchmark::State& state) { room_view(state, "level1.json", static_cast<int>(state.range(0))); }
void BM_Level2Room(benchmark::State& state) { room_view(state, "level2.json", static_cast<int>(state.range(0))); }
BENCHMARK(BM_Level1Room)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_Level2Room)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

BENCHMARK_MAIN();
