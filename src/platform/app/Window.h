#pragma once
// Window: the SDL2 window, its OpenGL 3.3 core context and the device input. The picture keeps
// the logical screen's aspect (720 x 1480 unless --size says otherwise) and is shown as large
// as the window allows, with bars on the sides that are left over; pointer positions are
// mapped back to logical screen pixels. The mouse is the touch pointer, and so is the first
// finger down; keys pressed this frame go in by their SDL names ("P", "N", "3", "Escape").
// Closing the window ends the run; going to the background or losing focus reaches the game
// as a pause (world.on_pause), coming back as its end. present() shows the frame and holds
// the rate at 60 frames a second, to the display's refresh or, where the swap does not wait for
// it, to a precise clock; that sleep is the frame's pacing, reported apart from its work.
//
// In the browser the window is the page's canvas with a WebGL 2 context; the page's style sizes
// it and its pixels follow (web/Screen.h), and the browser paces the frames.
//
// Errors: a window or context that cannot be made is logged once; the program then runs on
// without a picture (open() is false).
#include <chrono>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/app/Module.h"

struct SDL_Window;

namespace eng {

class Window : public Module {
 public:
  static constexpr int kFrameRate = 60;

  Window(World& world, const Options& opts);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  const char* name() const override { return "window"; }
  bool poll() override;
  void pointer() override;

  bool open() const { return window_ != nullptr; }
  // The context is OpenGL ES 3.0: the browser's WebGL 2, whose pixels are set from the page.
#ifdef __EMSCRIPTEN__
  static constexpr bool es() { return true; }
#else
  static constexpr bool es() { return false; }
#endif
  glm::ivec2 drawable_size() const;
  // Where the picture goes: x, y, width, height in drawable pixels, from the bottom-left.
  glm::ivec4 picture_rect() const;
  // A point in window coordinates (top-left origin) in logical screen pixels (top-left origin).
  glm::vec2 to_logical(glm::vec2 window_point) const;
  void present();
  double waited_ms() const override { return waited_ms_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Event {
    enum class Kind { Down, Move, Up, Key } kind;
    glm::vec2 at{0};
    std::string key;
  };
  void set_paused(bool paused);
  void sync_canvas();
  glm::vec4 fit(glm::vec2 area) const;  // the picture's rect inside `area`, top-left origin

  World& world_;
  glm::ivec2 logical_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::vector<Event> events_;
  long long finger_ = -1;  // the touch finger acting as the pointer, -1 when none
  bool paused_ = false;
  bool quit_ = false;
  Clock::time_point due_;  // when the next frame is to be shown
  double waited_ms_ = 0;   // in the last present, the sleep for the rate (a swap's own wait is work)
};

}  // namespace eng
