#pragma once
// App: the program. Sets up the world and its services from the options, loads the start
// scene (or --scene FILE), and runs frames until the window closes or --frames is reached.
// The order of one frame is written out in App::frame, one line per moment.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Module.h"
#include "platform/app/Options.h"
#include "platform/app/Timings.h"
#include "platform/core/World.h"
#include "platform/input/Driver.h"
#include "platform/input/InputScript.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/store/Prefs.h"

namespace eng {

class App {
 public:
  using RegisterFn = void (*)(Registry&);
  App(const Options& opts, RegisterFn register_game);
  ~App();

  // Returns the process exit code: 0, or 2 for a scene or input error that stopped the run.
  int run();
  bool setup();  // false on an error already reported
  // One pass of the loop: the modules' device events, then a frame. False once the run is
  // over (the window closed, --frames reached, a driver ended a headless run). A browser calls
  // it once per animation frame instead of run()'s loop.
  bool step();
  bool poll();           // the modules' device events; false when the window closed
  int finish(int code);  // the quit moment and the output files; returns the exit code
  void frame(float real_dt);
  World& world() { return *world_; }
  void pause(bool paused);  // the game went to the background or came back
  void quit();              // the application-quit moment
  void add_driver(std::unique_ptr<Driver> d) { drivers_.push_back(std::move(d)); }
  bool write_outputs();
  json stats() const;  // what --stats writes: frame and phase timings, load times, peak memory
  double phase_total_ms(const char* name) const;  // summed over the frames so far; 0 for no such phase

 private:
  struct Phase {
    const char* name;
    Timings ms;
  };
  template <class Fn>
  void timed(std::size_t phase, Fn&& fn);
  void feed_script();
  void modules_scene_loaded();
  void check_levels();

  Options opts_;
  RegisterFn register_game_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Haptics> haptics_;
  std::vector<std::unique_ptr<Module>> modules_;
  InputScript script_;
  std::unique_ptr<InputPlayer> player_;
  std::vector<std::unique_ptr<Driver>> drivers_;
  long release_at_ = -1;  // a scripted tap lifts the pointer one frame later
  std::vector<Phase> phases_;
  Timings frame_ms_;
  WindowMedians render_windows_;
  Timings pacing_ms_;  // the wait for the display or the frame rate, apart from the render phase
  double first_frame_ms_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point last_step_;
  bool quit_done_ = false;
  std::vector<int> unchecked_levels_;  // build indices of the levels not read yet
};

}  // namespace eng
