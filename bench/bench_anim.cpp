// Animation cost: 50 humanoid figures, each playing a clip of its own and cross-fading to the
// next state every half second, so fades are always under way somewhere.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/app/Module.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFigures = 50;
const char* const kStates[] = {"idle", "run",   "carry_idle", "carry_run", "mine",
                               "use",  "shoot", "tool_idle",  "tool_run",  "death"};

void BM_Animate50Humanoids(benchmark::State& state) {
  World w;
  w.assets_dir = ARCADE_ASSETS;
  register_engine_types(w.registry);
  Animation anim(w);
  w.anim = &anim;
  // The figure with its meshes when the renderer's components are there, the bare rig otherwise.
  const char* figure = w.registry.find("MeshRenderer") ? "Humanoid" : "HumanoidRig";
  std::string path = (std::filesystem::temp_directory_path() / "bench-humanoids.json").string();
  {
    std::ofstream out(path);
    out << "{\"objects\": [";
    for (int i = 0; i < kFigures; ++i)
      out << (i ? "," : "") << "{\"template\": \"" << figure << "\", \"name\": \"H" << i << "\", \"position\": ["
          << i % 10 << ", 0, " << i / 10 << "]}";
    out << "]}";
  }
  w.load_scene_file(path);
  std::vector<Animator*> figures;
  for (int i = 0; i < kFigures; ++i) {
    auto* a = w.find_path("H" + std::to_string(i))->find<Animator>();
    a->play(kStates[i % 10]);
    figures.push_back(a);
  }
  long frame = 0;
  for (auto _ : state) {
    w.time.unscaled_dt = kDt;
    anim.animate(kDt);
    ++frame;
    int i = static_cast<int>(frame % 30);
    if (i < kFigures)
      for (int k = i; k < kFigures; k += 30) figures[k]->cross_fade(kStates[(frame / 30 + k) % 10], 0.25f);
  }
  state.counters["animators"] = static_cast<double>(anim.animator_count());
  state.SetLabel(figure);
}
BENCHMARK(BM_Animate50Humanoids)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
