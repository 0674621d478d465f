#include "platform/web/Loop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "platform/web/Screen.h"

namespace eng::web {

struct Site {
  std::unique_ptr<App> app;
  std::string store;  // prefs.db in the data folder
  long long seen = -1;
  bool over = false;
};

namespace {

// What the store has written, as one number: any commit changes the file or its journal's
// size or time of change. Polling this keeps the store itself free of anything browser-made.
long long store_stamp(const std::string& path) {
  long long stamp = 0;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat st {};
    if (stat((path + suffix).c_str(), &st) == 0)
      stamp = stamp * 31 + st.st_size * 1000003LL + st.st_mtim.tv_sec * 1000LL + st.st_mtim.tv_nsec / 1000000;
  }
  return stamp;
}

void flush() { EM_ASM(Module.arcadeSync && Module.arcadeSync()); }

void flush_if_saved(Site& s) {
  long long now = store_stamp(s.store);
  if (now == s.seen) return;
  s.seen = now;
  flush();
}

void end(Site& s, int code) {
  s.over = true;
  emscripten_cancel_main_loop();
  code = s.app->finish(code);
  flush();
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
        if ($0 != 0) console.error("game: the run stopped with exit code " + $0 + " (see the lines above)");
      },
      code);
}

void step(void* arg) {
  Site& s = *static_cast<Site*>(arg);
  if (s.over) return;
  bool more = false;
  try {
    more = s.app->step();
  } catch (const SceneError& e) {
    s.app->world().log.line(std::string("scene: ") + e.what());
    end(s, 2);
    return;
  }
  flush_if_saved(s);
  if (!more) end(s, 0);
}

}  // namespace

// The tab hid or the page is being left: animation frames stop now, so the pause goes to the
// game at once (through the window's own background event) rather than at a next frame.
void to_background(Site& s) {
  if (s.over) return;
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  s.app->poll();
  s.seen = store_stamp(s.store);
  flush();
}

namespace {

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  Site& s = *static_cast<Site*>(arg);
  if (e->hidden) {
    to_background(s);
  } else if (!s.over) {
    SDL_Event ev{};
    ev.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&ev);
  }
  return EM_FALSE;
}

}  // namespace

int run(std::unique_ptr<App> app) {
  if (!app->setup()) {
    EM_ASM({
      if (Module.onGameEnd) Module.onGameEnd(2);
      console.error("game: could not start (see the lines above)");
    });
    return 2;
  }
  // Never freed: the page ends the program, not main. The page keeps the pointer for the calls below.
  auto* site = new Site{std::move(app), "/data/prefs.db"};  // web/pre.js passes --data /data
  site->seen = store_stamp(site->store);
  EM_ASM(Module.arcadeSite = $0, site);
  emscripten_set_visibilitychange_callback(site, EM_FALSE, on_visibility);
  emscripten_set_main_loop_arg(step, site, 0, false);
  return 0;
}

}  // namespace eng::web

extern "C" {

// Called by web/pre.js on pagehide, which has no html5.h callback of its own.
EMSCRIPTEN_KEEPALIVE void web_page_hidden(void* site) { eng::web::to_background(*static_cast<eng::web::Site*>(site)); }

EMSCRIPTEN_KEEPALIVE const char* web_position(void* site, const char* path) {
  static std::string out;
  out.clear();
  eng::World& w = static_cast<eng::web::Site*>(site)->app->world();
  if (eng::GameObject* o = w.find_path(path); o && o->active_in_hierarchy()) {
    glm::vec3 p = o->transform.position();
    out = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
  }
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_frame(void* site) {
  return static_cast<int>(static_cast<eng::web::Site*>(site)->app->world().time.frame);
}

EMSCRIPTEN_KEEPALIVE const char* web_stats(void* site) {
  static std::string out;
  out = static_cast<eng::web::Site*>(site)->app->stats().dump();
  return out.c_str();
}

// The middle of an interface element in the canvas's CSS pixels (top-left), where a finger taps it.
EMSCRIPTEN_KEEPALIVE const char* web_tap_point(void* site, const char* path) {
  static std::string out;
  out.clear();
  eng::World& w = static_cast<eng::web::Site*>(site)->app->world();
  glm::vec2 at;
  if (w.tap_point && w.tap_point(path, at)) {
    glm::vec2 css = glm::vec2(at) / w.input.screen * glm::vec2(eng::web::canvas_css_size());
    out = std::to_string(css.x) + " " + std::to_string(css.y);
  }
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_pref(void* site, const char* key) {
  static std::string out;
  out.clear();
  eng::Prefs* prefs = static_cast<eng::web::Site*>(site)->app->world().prefs;
  if (!prefs || !prefs->has(key)) return out.c_str();
  std::string kind = prefs->kind_of(key).value_or("");
  if (kind == "int")
    out = std::to_string(prefs->get_int(key));
  else if (kind == "float")
    out = std::to_string(prefs->get_float(key));
  else
    out = prefs->get_string(key);
  return out.c_str();
}
}
