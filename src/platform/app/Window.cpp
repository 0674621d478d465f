#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "platform/app/Options.h"
#include "platform/core/World.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include "platform/web/Screen.h"
#endif

namespace eng {

namespace {

// The window opens at most this share of the usable desktop, so a tall portrait picture fits.
constexpr float kDesktopShare = 0.9f;

}  // namespace

Window::Window(World& world, const Options& opts) : world_(world), logical_(opts.width, opts.height) {
  if (opts.headless) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    world_.log.line(std::string("window: cannot start SDL video, running without a picture: ") + SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es() ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es() ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  int w = logical_.x, h = logical_.y;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float k = std::min({1.0f, kDesktopShare * static_cast<float>(usable.w) / static_cast<float>(w),
                        kDesktopShare * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(static_cast<float>(w) * k));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * k));
  }
#ifdef __EMSCRIPTEN__
  // The page's style sizes the canvas; its pixels are set here (sync_canvas), not by SDL.
  glm::ivec2 css = web::canvas_css_size();
  window_ = SDL_CreateWindow("arcade", 0, 0, css.x, css.y, SDL_WINDOW_OPENGL);
#else
  window_ = SDL_CreateWindow("arcade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
#endif
  if (!window_) {
    world_.log.line(std::string("window: cannot open a window, running without a picture: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    world_.log.line(std::string("window: no ") + (es() ? "WebGL 2" : "OpenGL 3.3 core") +
                    " context, running without a picture: " + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_GL_SetSwapInterval(1);
  due_ = Clock::now();
  sync_canvas();
}

void Window::sync_canvas() {
#ifdef __EMSCRIPTEN__
  // The page's size changes with the browser's bars and the phone's turning.
  glm::ivec2 css = web::canvas_css_size(), px = web::canvas_pixels();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != css.x || h != css.y) SDL_SetWindowSize(window_, css.x, css.y);
  if (drawable_size() != px) emscripten_set_canvas_element_size("#canvas", px.x, px.y);
#endif
}

// The context goes before its window, and the video subsystem last.
Window::~Window() {
  if (!window_) return;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawable_size() const {
  int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
  // SDL reports the window's CSS size here; the canvas's pixels are what sync_canvas set.
  if (window_) emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
  return {w, h};
}

// The smaller ratio lets the whole picture fit, and the rest is split evenly into bars. With a
// 720x1480 screen, an area of 1440x1480 gives k = 1 and the rect 360, 0, 720, 1480.
glm::vec4 Window::fit(glm::vec2 area) const {
  float k = std::min(area.x / static_cast<float>(logical_.x), area.y / static_cast<float>(logical_.y));
  glm::vec2 size = glm::vec2(logical_) * k;
  return {(area - size) * 0.5f, size};
}

glm::ivec4 Window::picture_rect() const {
  glm::vec4 r = fit(glm::vec2(drawable_size()));
  glm::ivec2 d = drawable_size();
  // fit() is top-left based; GL counts rows from the bottom.
  return {static_cast<int>(r.x), static_cast<int>(static_cast<float>(d.y) - r.y - r.w), static_cast<int>(r.z),
          static_cast<int>(r.w)};
}

// Works from the window size, not the drawable size, since pointer positions come in window units.
// In a 1440x1480 window showing 720x1480, x = 540 becomes 180, and x = 100, inside the left bar,
// is clamped to 0. Without a window the rect is empty and p comes back unchanged.
glm::vec2 Window::to_logical(glm::vec2 p) const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  glm::vec4 r = fit(glm::vec2(w, h));
  if (r.z <= 0 || r.w <= 0) return p;
  glm::vec2 l = (p - glm::vec2(r.x, r.y)) / glm::vec2(r.z, r.w) * glm::vec2(logical_);
  return glm::clamp(l, glm::vec2(0), glm::vec2(logical_));
}

// Reports changes alone, so losing focus and then going to the background pauses the game once.
void Window::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (world_.on_pause) world_.on_pause(paused);
}

bool Window::poll() {
  if (!window_) return true;
  sync_canvas();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        set_paused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        set_paused(false);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) set_paused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) set_paused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          events_.push_back({Event::Kind::Down, to_logical({e.button.x, e.button.y}), {}});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0)
          events_.push_back({Event::Kind::Move, to_logical({e.motion.x, e.motion.y}), {}});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          events_.push_back({Event::Kind::Up, to_logical({e.button.x, e.button.y}), {}});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        glm::vec2 at = to_logical({e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)});
        auto id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN && finger_ < 0) {
          finger_ = id;
          events_.push_back({Event::Kind::Down, at, {}});
        } else if (id == finger_) {
          events_.push_back({e.type == SDL_FINGERUP ? Event::Kind::Up : Event::Kind::Move, at, {}});
          if (e.type == SDL_FINGERUP) finger_ = -1;
        }
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat) events_.push_back({Event::Kind::Key, {}, SDL_GetKeyName(e.key.keysym.sym)});
        break;
      default:
        break;
    }
  }
  return !quit_;
}

void Window::pointer() {
  // Held until now: the frame clears last frame's presses just before the pointer moment.
  Input& in = world_.input;
  for (const Event& e : events_) {
    switch (e.kind) {
      case Event::Kind::Down:
        in.down(e.at);
        break;
      case Event::Kind::Move:
        in.move(e.at);
        break;
      case Event::Kind::Up:
        in.move(e.at);
        in.up();
        break;
      case Event::Kind::Key:
        in.keys.insert(e.key);
        break;
    }
  }
  events_.clear();
}

void Window::present() {
  waited_ms_ = 0;
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
  return;  // the browser shows the frame when the loop's step returns, at its own rate
#endif
  auto now = Clock::now();
  constexpr auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFrameRate));
  // Without vsync (a virtual display) the swap returns at once: wait for a deadline that steps by
  // whole frames on a precise clock, so the rate holds at kFrameRate on average rather than at
  // whole milliseconds of sleep. With vsync the swap has waited already and the deadline stays
  // at or before the next refresh. A frame or more behind, the count starts afresh from now.
  if (now - due_ > frame) due_ = now;
  if (due_ > now) std::this_thread::sleep_until(due_);
  due_ += frame;
  waited_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
}

}  // namespace eng
