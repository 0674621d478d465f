#pragma once
// Offscreen: an OpenGL context with no window and no display (EGL on Mesa's surfaceless
// platform), for headless capture, tests and benchmarks. The picture goes into framebuffer
// objects of the renderer's own.
//
// Errors: open() returns false with the EGL step that failed in `error`.
#include <string>

namespace eng {

class Offscreen {
 public:
  Offscreen() = default;
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  ~Offscreen();

  bool open(std::string& error);
  bool es() const { return es_; }  // an OpenGL ES 3.0 context (desktop 3.3 core was refused)

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
};

}  // namespace eng
