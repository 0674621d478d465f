/*
 * Builds the world and its services, drives the frames and winds the run down with an exit code.
 * setup must succeed before any frame, because the rest reads world_ without testing it. Each step
 * polls the modules, then runs one frame, which moves input, timers, physics, updates, animation,
 * scene changes and drawing along in a fixed order and times each part. The world holds raw
 * pointers to services that App owns. A SceneError during a frame unwinds to run, which still goes
 * through finish, so the quit handlers run and the output files are written.
 */
#include "platform/app/App.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/Audio.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Dump.h"
#include "platform/scene/SceneLoader.h"

namespace eng {

namespace {

// The values index both kPhaseNames and phases_, so a new phase needs its name at the same
// position in the table.
enum PhaseId {
  kInput,
  kTimers,
  kPhysics,
  kUpdate,
  kRoutines,
  kAnimation,
  kLate,
  kEndOfFrame,
  kDestroy,
  kNav,
  kScenes,
  kStore,
  kRender,
  kPhaseCount
};
const char* const kPhaseNames[kPhaseCount] = {"input",     "timers",      "physics",      "update",  "routines",
                                              "animation", "late_update", "end_of_frame", "destroy", "navigation",
                                              "scenes",    "store",       "render"};

// At quit a save held up by another program's lock gets this long before it is given up.
constexpr int kQuitWaitMs = 2000;

// SIGTERM and SIGINT end the run at the end of the frame through the quit path, with or without
// a window; the handler only raises the flag.
volatile std::sig_atomic_t g_stop_signal = 0;
extern "C" void on_stop_signal(int sig) { g_stop_signal = sig; }

double peak_rss_mb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  // The line gives kilobytes: "VmHWM: 204800 kB" yields 200, as stod skips the leading blanks and
  // stops before the unit. A system without this file reports 0.
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

App::App(const Options& opts, RegisterFn register_game) : opts_(opts), register_game_(register_game) {
  for (int i = 0; i < kPhaseCount; ++i) phases_.push_back({kPhaseNames[i], {}});
}

App::~App() {
  // Objects go before the modules and services they talk to.
  world_.reset();
  modules_.clear();
}

// The log is opened before the services that write to it, and component types are registered
// before the first scene is loaded.
bool App::setup() {
  started_ = std::chrono::steady_clock::now();
  world_ = std::make_unique<World>(opts_.seed);
  World& w = *world_;
  w.log.set_quiet(opts_.quiet);
  w.log.set_verbose(opts_.verbose);
  std::string data = opts_.data.empty() ? default_data_dir() : opts_.data;
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  // A folder that cannot be made is only logged; the run goes on.
  if (ec) w.log.line("data: cannot make the folder " + data + ": " + ec.message());
  w.log.open(data);
  w.assets_dir = opts_.assets.empty() ? ARCADE_ASSETS : opts_.assets;
  w.input.screen = {static_cast<float>(opts_.width), static_cast<float>(opts_.height)};

  prefs_ = std::make_unique<Prefs>(w.log);
  prefs_->open(data);
  analytics_ = std::make_unique<Analytics>(w.log);
  analytics_->open(data);
  if (!opts_.events.empty() && !analytics_->also_write(opts_.events)) return false;
  haptics_ = std::make_unique<Haptics>();
  haptics_->open(data, w.log);
  w.prefs = prefs_.get();
  w.analytics = analytics_.get();
  w.haptics = haptics_.get();

  register_engine_types(w.registry);
  if (register_game_) register_game_(w.registry);

  if (!opts_.input.empty()) {
    std::string error;
    if (!load_input_script(opts_.input, script_, error)) {
      w.log.line("input: " + error);
      return false;
    }
    player_ = std::make_unique<InputPlayer>(script_);
  }

  w.on_pause = [this](bool paused) { pause(paused); };
  modules_ = make_modules(w, opts_);

  try {
    std::string build = w.assets_dir + "/build.json";
    if (std::filesystem::exists(build)) {
      json list = SceneLoader::parse_file(build);
      // Indexing a missing "scenes" key inserts a null, which is_array rejects, so an absent list
      // gets the same message as a malformed one.
      if (!list.is_object() || !list["scenes"].is_array())
        throw SceneError(build + ": expected {\"scenes\": [file, ...]}");
      for (auto& f : list["scenes"]) {
        if (!f.is_string()) throw SceneError(build + ": scenes: expected file names");
        w.build_list.push_back(f.get<std::string>());
      }
    }
    if (!opts_.scene.empty()) {
      w.load_scene_file(opts_.scene);
    } else {
      // Entry 0 is loaded right below, and entry 1 is not put on the list either. Empty names are
      // skipped but keep their index: five entries with number 3 empty leave 2 and 4 to check.
      for (std::size_t i = 2; i < w.build_list.size(); ++i)
        if (!w.build_list[i].empty()) unchecked_levels_.push_back(static_cast<int>(i));
      if (w.build_list.empty() || w.build_list[0].empty())
        throw SceneError(build + ": no start scene at build index 0");
      w.load_scene_file(w.assets_dir + "/" + w.build_list[0], 0);
    }
  } catch (const SceneError& e) {
    w.log.line(std::string("scene: ") + e.what());
    return false;
  }
  modules_scene_loaded();
  // Taken after loading, so the first windowed frame does not count the load as elapsed time.
  last_step_ = std::chrono::steady_clock::now();
  return true;
}

void App::modules_scene_loaded() {
  // A level's load time includes what the modules build from it (the navigation mesh).
  auto t0 = std::chrono::steady_clock::now();
  // Modules are told in the order make_modules lists them; their time is added to the newest load
  // entry, the scene just loaded.
  for (auto& m : modules_) m->scene_loaded();
  if (!world_->load_times.empty())
    world_->load_times.back().second +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void App::check_levels() {
  // Every level of the build list is read once before the first of them is loaded, so a broken
  // level stops the program before any is played rather than in the middle of a run; not at
  // launch, which would keep the loading picture off the screen meanwhile. Reading is enough:
  // waking a level would decode its music for nothing. A level loaded here is checked by its
  // own load, which throws the same error before anything of it wakes.
  World& w = *world_;
  const auto& requests = w.scene_requests();
  if (unchecked_levels_.empty() || std::none_of(requests.begin(), requests.end(), [](auto& r) { return r.first; }))
    return;
  for (int i : unchecked_levels_)
    if (std::none_of(requests.begin(), requests.end(), [i](auto& r) { return r.first && r.second == i; }))
      w.check_scene_file(w.assets_dir + "/" + w.build_list[static_cast<std::size_t>(i)], i);
  unchecked_levels_.clear();
}

template <class Fn>
void App::timed(std::size_t phase, Fn&& fn) {
  // If fn throws, no sample is added for the phase.
  auto t0 = std::chrono::steady_clock::now();
  fn();
  phases_[phase].ms.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
}

void App::feed_script() {
  Input& in = world_->input;
  long f = world_->time.frame;
  // The release comes before this frame's events: a tap in frame 10 presses in 10 and lifts in 11,
  // ahead of anything the script has for 11. Lifting in frame 10 would put press and release into
  // the same frame.
  if (release_at_ == f) {
    in.up();
    release_at_ = -1;
  }
  if (!player_) return;
  for (const InputEvent& e : player_->events_for(f)) {
    switch (e.kind) {
      case InputEvent::Kind::Down:
        in.down({e.x, e.y});
        break;
      case InputEvent::Kind::Move:
        in.move({e.x, e.y});
        break;
      case InputEvent::Kind::Up:
        in.up();
        break;
      case InputEvent::Kind::Key:
        in.keys.insert(e.text);
        break;
      case InputEvent::Kind::Tap: {
        glm::vec2 at;
        if (world_->tap_point && world_->tap_point(e.text, at)) {
          in.down(at);
          release_at_ = f + 1;
        } else {
          std::string path = excerpt(e.text);  // cut short and escaped, without its quotes
          world_->log.line("input: line " + std::to_string(e.line) + ": tap: no interface element at " +
                           path.substr(1, path.size() - 2));
        }
        break;
      }
    }
  }
}

double App::phase_total_ms(const char* name) const {
  for (const Phase& p : phases_)
    if (std::string_view(p.name) == name) return p.ms.total();
  return 0;
}

// Only dt and time follow the scale: 0.02 s at scale 0.5 advances game time by 0.01 and unscaled
// time by 0.02. At scale 0 frames still run, with a dt of 0.
void App::frame(float real_dt) {
  World& w = *world_;
  Time& t = w.time;
  t.frame += 1;
  t.unscaled_dt = real_dt;
  t.unscaled_time += real_dt;
  t.dt = real_dt * t.scale;
  t.time += t.dt;
  auto t0 = std::chrono::steady_clock::now();

  timed(kInput, [&] {
    // begin_frame must precede both sources of input, the script and the drivers, and the modules'
    // pointer hooks come last so that they see this frame's input.
    w.input.begin_frame();
    feed_script();
    for (auto& d : drivers_) d->feed(w, w.input);
    for (auto& m : modules_) m->pointer();
  });
  timed(kTimers, [&] {
    w.run_timers();
    w.run_starts();
  });
  timed(kPhysics, [&] {
    float frame_dt = t.dt;
    int steps = 0;
    // Runs as many fixed steps as fit into the game time reached; what is left over waits for a
    // later frame. The small tolerance lets a step run that falls short only by rounding.
    while (t.fixed_time + Time::kFixedStep <= t.time + 1e-9 && steps < Time::kMaxStepsPerFrame) {
      t.fixed_time += Time::kFixedStep;
      // Handlers that read dt during a step must see the step length, so the frame's own value is
      // put aside and restored after the loop.
      t.dt = Time::kFixedStep;
      w.run_fixed_update();
      for (auto& m : modules_) m->fixed_step(Time::kFixedStep);
      w.flush_destroys();
      ++steps;
    }
    // At the cap the remaining backlog is dropped. Otherwise a slow frame would leave more steps
    // to the next one, which would then be slower still.
    if (steps == Time::kMaxStepsPerFrame) t.fixed_time = t.time;
    t.dt = frame_dt;
  });
  timed(kUpdate, [&] {
    w.run_starts();
    w.run_update();
    w.flush_destroys();
  });
  timed(kRoutines, [&] {
    w.routines.run_frame_pass();
    w.flush_destroys();
  });
  timed(kAnimation, [&] {
    for (auto& m : modules_) m->animate(t.dt);
  });
  timed(kLate, [&] {
    w.run_late_update();
    w.flush_destroys();
  });
  timed(kEndOfFrame, [&] { w.routines.run_end_of_frame_pass(); });
  timed(kDestroy, [&] { w.flush_destroys(); });
  timed(kNav, [&] {
    for (auto& m : modules_) m->navigate(t.dt);
  });
  timed(kScenes, [&] {
    // Looks at the pending requests, so it has to come before they are applied.
    check_levels();
    // A longer load_times is the sign that a scene was really loaded, and only then do the modules
    // rebuild what depends on it.
    std::size_t before = w.load_times.size();
    w.apply_scene_requests();
    if (w.load_times.size() != before) modules_scene_loaded();
  });
  timed(kStore, [&] {
    if (prefs_) prefs_->retry();
  });
  double sim_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  frame_ms_.add(sim_ms);
  // The render phase is the picture's work; waiting for the display or the rate goes apart.
  auto r0 = std::chrono::steady_clock::now();
  // Not wrapped in timed, because the waiting has to be taken out: 12 ms of drawing with 9 ms
  // waited counts as 3 for render and 9 for pacing.
  for (auto& m : modules_) m->draw();
  double waited = 0;
  for (auto& m : modules_) waited += m->waited_ms();
  double render = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count() - waited;
  phases_[kRender].ms.add(render);
  pacing_ms_.add(waited);
  render_windows_.add(render);
  // Measured from the start of setup, so it includes loading the first scene.
  if (t.frame == 1)
    first_frame_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
}

void App::pause(bool paused) {
  if (world_->audio) world_->audio->set_paused(paused);
  world_->broadcast([paused](Behaviour& b) { b.on_application_pause(paused); });
}

void App::quit() {
  if (quit_done_) return;
  // Set before the broadcast, so a handler that leads back here does not start a second round. The
  // flush follows the handlers to include what they store.
  quit_done_ = true;
  world_->broadcast([](Behaviour& b) { b.on_application_quit(); });
  if (prefs_) prefs_->flush(kQuitWaitMs);
}

bool App::poll() {
  bool open = true;
  // The call stands on the left of && so that every module is polled even after one has reported a
  // closed window.
  for (auto& m : modules_) open = m->poll() && open;
  return open;
}

bool App::step() {
  // A negative limit means no limit, and 0 ends the run before its first frame.
  if (opts_.frames >= 0 && world_->time.frame >= opts_.frames) return false;
  if (!poll()) return false;
  const bool windowed = !opts_.headless;
  float dt = opts_.dt;
  if (windowed) {
    auto now = std::chrono::steady_clock::now();
    // A stall of 2 s counts as 0.1 s, so the game does not leap ahead, and the lower bound keeps
    // dt above zero. Headless runs use the fixed dt instead, whatever the real speed.
    dt = std::clamp(std::chrono::duration<float>(now - last_step_).count(), 1e-4f, 0.1f);
    last_step_ = now;
  }
  frame(dt);
#ifndef __EMSCRIPTEN__
  // Esc on a desktop and the back key on a phone leave the game the way closing the window does
  // (in a browser the page's own keys are left to it).
  if (world_->input.key("Escape") || world_->input.key("AC Back")) {
    world_->log.line("app: " + std::string(world_->input.key("Escape") ? "Escape" : "the back key") +
                     " pressed; quitting");
    return false;
  }
#endif
  if (g_stop_signal) {
    world_->log.line(std::string("app: ") + (g_stop_signal == SIGINT ? "SIGINT" : "SIGTERM") + " received; quitting");
    return false;
  }
  // A windowed run ignores its drivers here. A headless one ends as soon as any driver is done;
  // without drivers it goes on until another check stops it.
  return windowed || std::none_of(drivers_.begin(), drivers_.end(), [](auto& d) { return d->done(); });
}

int App::run() {
  if (!setup()) return 2;
  // The handlers are installed only after setup, so a signal during loading still has the effect
  // it had before.
  g_stop_signal = 0;
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGINT, on_stop_signal);
  int code = 0;
  try {
    while (step()) {
    }
  } catch (const SceneError& e) {
    world_->log.line(std::string("scene: ") + e.what());
    code = 2;
  }
  return finish(code);
}

// Quit comes first, so the dump shows the world after its quit handlers. A failed write or driver
// turns only a 0 into 1; a scene error keeps its 2.
int App::finish(int code) {
  quit();
  if (!write_outputs() && code == 0) code = 1;
  for (auto& d : drivers_)
    if (d->failed() && code == 0) code = 1;
  return code;
}

bool App::write_outputs() {
  World& w = *world_;
  bool ok = true;
  auto write = [&](const std::string& path, const json& j) {
    std::ofstream out(path);
    // Invalid UTF-8 is replaced, since dump would otherwise throw and lose the whole file. Closing
    // before the test brings out errors that appear only when the buffer is written.
    out << j.dump(1, ' ', false, json::error_handler_t::replace) << "\n";
    out.close();
    if (!out) {
      w.log.line("output: cannot write " + path);
      ok = false;
    }
  };
  if (analytics_ && !analytics_->finish_copy()) ok = false;
  if (!opts_.dump.empty()) {
    std::vector<DumpExtra> extras;
    for (auto& m : modules_) m->add_dump_extras(extras);
    write(opts_.dump, dump_world(w, extras));
  }
  if (!opts_.stats.empty()) write(opts_.stats, stats());
  return ok;
}

json App::stats() const {
  const World& w = *world_;
  json s;
  s["frames"] = w.time.frame;
  s["frame_ms"] = {{"median", frame_ms_.median()}, {"p99", frame_ms_.quantile(0.99)}, {"max", frame_ms_.max()}};
  json ph = json::object();
  for (auto& p : phases_) ph[p.name] = {{"median", p.ms.median()}, {"p99", p.ms.quantile(0.99)}, {"max", p.ms.max()}};
  s["phases_ms"] = ph;
  s["render_ms_per_1000_frames"] = render_windows_.medians();
  s["pacing_ms"] = {{"median", pacing_ms_.median()}, {"p99", pacing_ms_.quantile(0.99)}};
  // Left out when nothing was drawn, so readers of the file must not count on the key.
  if (w.render && w.render->draw_calls().count())
    s["draw_calls"] = {{"median", w.render->draw_calls().median()}, {"max", w.render->draw_calls().max()}};
  json loads = json::object();
  // Keyed by name, so a scene loaded twice keeps its last time.
  for (auto& [name, ms] : w.load_times) loads[name] = ms;
  s["load_ms"] = loads;
  s["first_frame_ms"] = first_frame_ms_;
  s["peak_rss_mb"] = peak_rss_mb();
  return s;
}

}  // namespace eng
