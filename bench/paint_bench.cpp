// Painting cost: a painting station at work on a 1024 x 1024 paint texture, one strike painted
// every frame (60 balls a second at 60 frames a second) while the tank's stream of balls flies,
// measured as the whole headless frame of the real program; and a single strike on its own.
// The target is at most 1 ms per frame; tools/bench.sh prints its median and p99.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_options.h"
#include "flow/GAME.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "stations/Draw.h"
#include "stations/Draw_Par.h"

namespace {

constexpr int kSize = 1024;
constexpr double kTargetMs = 1;

const char* const kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "NavSurface", "size": [30, 0.2, 30]},
                                                            {"type": "BoxCollider", "size": [30, 0.2, 30]}]},
  {"name": "Rig", "children": [{"name": "Camera", "position": [0, 12, -9.5], "rotation": [52, 0, 0],
                                "components": [{"type": "Camera", "main": true}]}]},
  {"name": "GAME", "components": [{"type": "GAME"}]},
  {"name": "PROTO", "components": [{"type": "PROTO",
    "_cur_Soft": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
    "_cur_Zig_Zag": {"keys": [[0, 0, 0, 0], [0.25, 1, 0, 0], [0.75, -1, 0, 0], [1, 0, 0, 0]], "post": "loop"}}]},
  {"name": "LEVEL", "components": [{"type": "LEVEL"}], "children": [
    {"name": "Construction", "position": [0, 0, 5], "children": [
      {"name": "Group 0", "children": [
        {"name": "Podium", "position": [0, 0, -1.4], "children": [
          {"name": "Car", "children": [
            {"name": "MODEL_DRAW", "components": [{"type": "MeshRenderer", "mesh": "box",
                                                   "materials": [{"color": [0.1, 0.1, 0.1, 1]}, {"color": [1, 1, 1, 1]}]}]}]}]}]}]},
    {"name": "Room 1", "children": [
      {"name": "Gate", "components": [{"type": "Next"}]},
      {"name": "Paint", "position": [-3.6, 0, 2.6], "components": [{"type": "Draw", "_tx_64": "brush_64.png",
        "_pref_Balon": {"template": "Paint_Tank"}, "_pref_Draw_Par": {"template": "Paint_Ball"}}]}]}]},
  {"name": "Hero", "position": [-3.4, 0, 3.4], "layer": 10,
   "components": [{"type": "Unit", "_stack_max": 5, "_max_hp": 100, "_all_hp": 100, "_speed": 5}, {"type": "HERO"}],
   "children": [{"name": "Arrow"},
                {"template": "Humanoid", "name": "Bot", "components": [{"type": "Animator", "controller": "Bot"}, {"type": "Bot"}]}]}
]})";

struct Painting {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench-paint-" + std::to_string(::getpid()));
  eng::Options opts;
  std::unique_ptr<eng::App> app;
  game::Draw* draw = nullptr;

  // Empty when the painting runs; otherwise why not.
  std::string start() {
    std::filesystem::create_directories(dir);
    std::string file = (dir / "paint.json").string();
    std::ofstream(file) << kScene;
    if (auto err = bench::headless_options(opts, dir, {"--scene", file})) return *err;
    app = std::make_unique<eng::App>(opts, &game::register_types);
    if (!app->setup()) return "the painting scene did not load";
    eng::World& w = app->world();
    auto* car = w.find_path("LEVEL/Construction/Group 0/Podium/Car/MODEL_DRAW")->find<eng::MeshRenderer>();
    auto texture = std::make_shared<eng::Texture>(kSize, kSize, "car");
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) texture->set_pixel(x, y, eng::Rgba8(x & 255, y & 255, 128, 255));
    car->materials[1]->main_texture = texture;
    app->frame(opts.dt);
    draw = w.find_path("LEVEL/Room 1/Paint")->find<game::Draw>();
    draw->start_routine(draw->ie_Draw());
    if (!draw->paint_texture()) return "the painting did not start";
    // Two seconds of stream, so the air is as full of balls as it gets.
    for (int i = 0; i < 120; ++i) app->frame(opts.dt);
    return {};
  }
  ~Painting() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  glm::vec2 spot() {
    eng::Random& r = app->world().random;
    return {r.range(0.0f, 1.0f), r.range(0.0f, 1.0f)};
  }
};

void BM_PaintFrameOneStrikeEachFrame1024(benchmark::State& state) {
  Painting p;
  if (std::string why = p.start(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    // Random strikes would fill the bar within a few seconds and end the painting.
    p.draw->_progress = 0;
    p.draw->_hit_uv_S.push_back(p.spot());
    p.app->frame(p.opts.dt);
  }
  std::vector<game::Draw_Par*> balls;
  game::GAME::_->object().find_all_in_children(balls);
  state.counters["target_ms"] = kTargetMs;
  state.counters["balls"] = static_cast<double>(balls.size());
  state.counters["painting"] = p.draw->_corr_Draw;
}
BENCHMARK(BM_PaintFrameOneStrikeEachFrame1024)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_PaintStrike1024(benchmark::State& state) {
  Painting p;
  if (std::string why = p.start(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    p.draw->_progress = 0;
    p.draw->strike_at(p.spot());
  }
}
BENCHMARK(BM_PaintStrike1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
