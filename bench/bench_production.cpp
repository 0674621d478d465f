// The production chain under load: 20 characters, each carrying 20 trash items and pulling 25
// more in through magnet flights (500 in flight on every measured frame), with their trash and
// detail magnets and rock probes running, beside a factory and its pallet at work. Measures
// the whole headless frame of the real program, next to the same 20 characters with nothing
// to carry: the difference is what the production chain costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench_options.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "game/register_types.h"
#include "platform/app/App.h"
#include "production/Pallet.h"
#include "production/Stack_Trash.h"

namespace {

constexpr int kCharacters = 20;
constexpr int kCarried = 20;
constexpr int kFlying = 25;
// A trash flight takes 30 frames; every measured frame stays inside one round of flights.
constexpr int kMeasuredPerRound = 28;

glm::vec3 spot(int i) { return {static_cast<float>((i % 5) * 4 - 8), 0, static_cast<float>((i / 5) * 4 - 6)}; }

std::string scene(bool production) {
  std::ostringstream s;
  s << R"({"objects": [
  {"name": "Ground", "components": [{"type": "NavSurface", "size": [60, 0, 60]},
                                    {"type": "BoxCollider", "size": [60, 1, 60], "center": [0, -0.5, 0]}]},
  {"name": "Hub", "components": [{"type": "PROTO", "_cur_Para": {"keys": [[0, 0, 0, 4], [0.5, 1, 0, 0], [1, 0, -4, 0]]},
                                  "_cur_On": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]},
  {"name": "Game", "components": [{"type": "GAME"}]},
  {"name": "Templates", "active": false, "children": [
    {"name": "Trash", "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "Stack_Trash"}]}]},
  {"name": "Level", "components": [{"type": "LEVEL"}], "children": [
    {"name": "Area", "position": [0, 0, 40]},
    {"name": "Room1", "children": [
      {"name": "Gate"},
      {"name": "Factory", "position": [0, 0, 14], "components": [{"type": "Fact"}], "children": [
        {"name": "Body", "children": [{"name": "Frame", "children": [
          {"name": "B", "children": [{"name": "Belt", "components": [{"type": "MeshRenderer", "mesh": "quad"}]}]},
          {"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}, {"name": "P5"}, {"name": "P6"},
          {"name": "P7"}, {"name": "P8"},
          {"name": "PalletBelt", "components": [{"type": "MeshRenderer", "mesh": "quad"}]}]}]},
        {"name": "Pallet", "position": [-5, 0, 0], "components": [{"type": "Pallet"}]}]}]}]})";
  for (int i = 0; i < kCharacters; ++i) {
    glm::vec3 p = spot(i);
    s << R"(,
  {"name": "C)"
      << i << R"(", "position": [)" << p.x << ", 0, " << p.z << R"(], "components": [
    {"type": "Unit", "_stack_max": )"
      << kCarried + kFlying << R"(, "_max_hp": 100, "_all_hp": 100, "_speed": 3})"
      << (production ? R"(,
    {"type": "User_Trash", "_magnit_radius": 1.5}, {"type": "User_Detail"}, {"type": "User_Mine_X"})"
                     : "")
      << "]}";
  }
  s << "]}";
  return s.str();
}

struct Stress {
  eng::World& w;
  eng::GameObject* tmpl;
  std::vector<eng::Ref<game::Unit>> units;

  game::Stack_Trash& spawn(glm::vec3 at) {
    return *w.clone(*tmpl, at, glm::quat(1, 0, 0, 0), &game::GAME::_->object())->find<game::Stack_Trash>();
  }
  // Lands the last round's flights, takes their items back off the backs and flies them again.
  void new_round(eng::App& app, float dt) {
    for (int f = 0; f < 4; ++f) app.frame(dt);
    for (int i = 0; i < kCharacters; ++i) {
      game::Unit& u = *units[static_cast<std::size_t>(i)];
      while (static_cast<int>(u._stack_S.size()) > kCarried) {
        eng::Ref<game::Stack> s = u._stack_S.back();
        u._stack_S.pop_back();
        if (auto* t = dynamic_cast<game::Stack_Trash*>(s.get())) {
          t->object().set_parent(&game::GAME::_->object(), false);
          t->object().transform.set_position(spot(i) + glm::vec3(1, 0.5f, 1));
          t->start_routine(t->ie_Magnit(&u));
        }
      }
    }
  }
};

// Runs the stress scene; `production` adds the items, flights and magnets to the characters.
void run(benchmark::State& state, bool production) {
  auto dir = std::filesystem::temp_directory_path() / ("bench-production-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "stress.json").string();
  std::ofstream(file) << scene(production);
  eng::Options opts;
  if (auto err = bench::headless_options(opts, dir, {"--scene", file})) {
    state.SkipWithError(err->c_str());
    return;
  }
  {
    eng::App app(opts, &game::register_types);
    if (!app.setup()) {
      state.SkipWithError("the stress scene did not load");
      return;
    }
    app.frame(opts.dt);
    eng::World& w = app.world();
    Stress st{w, w.find_path("Templates/Trash"), {}};
    for (int i = 0; i < kCharacters; ++i) {
      game::Unit* u = w.find_path("C" + std::to_string(i))->find<game::Unit>();
      st.units.emplace_back(u);
      if (!production) continue;
      for (int k = 0; k < kCarried; ++k) {
        game::Stack_Trash& t = st.spawn(spot(i));
        u->_stack_S.emplace_back(&t);
        u->fn_Stack_Plus(&t);
      }
      for (int k = 0; k < kFlying; ++k) {
        game::Stack_Trash& t = st.spawn(spot(i) + glm::vec3(1, 0.5f, 1));
        t.start_routine(t.ie_Magnit(u));
      }
    }
    game::Pallet& pallet = *w.find_path("Level/Room1/Factory/Pallet")->find<game::Pallet>();
    int in_round = 0;
    for (auto _ : state) {
      app.frame(opts.dt);
      if (!production || ++in_round < kMeasuredPerRound) continue;
      state.PauseTiming();
      st.new_round(app, opts.dt);
      // Keeps the pallet and its factory busy: a drone drops trash on the pallet each round.
      game::Stack_Trash& t = st.spawn({-5, 1, 14});
      pallet.start_routine(pallet.ie_In(nullptr, &t));
      in_round = 0;
      state.ResumeTiming();
    }
    std::size_t carried = 0;
    for (auto& u : st.units) carried += u->_stack_S.size();
    state.counters["carried"] = static_cast<double>(carried);
    state.counters["objects"] = static_cast<double>(w.object_count());
  }
  std::filesystem::remove_all(dir);
}

void BM_ProductionFrame20CarriersWith500Flights(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ProductionFrame20CarriersWith500Flights)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_SameFrame20CharactersCarryingNothing(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_SameFrame20CharactersCarryingNothing)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
