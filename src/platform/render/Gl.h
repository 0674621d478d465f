#pragma once
// The OpenGL entry points and a small shader-program helper. Functions come straight from
// libOpenGL (GLVND), which dispatches to whichever context is current: the window's (SDL) or
// the off-screen one (EGL). Shader sources are written once in the subset that both GLSL 3.30
// core and GLSL ES 3.00 accept; the version line is chosen when they are compiled.
//
// Errors: Program::build returns false with the compiler's log in `error`.
#ifdef __EMSCRIPTEN__
// The browser's WebGL 2, which is OpenGL ES 3.0.
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>
#include <unordered_map>

namespace eng {

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // `es` picks "#version 300 es" with default precisions; otherwise "#version 330 core".
  bool build(const std::string& vertex, const std::string& fragment, bool es, std::string& error);
  void use() const { glUseProgram(id_); }
  GLint loc(const char* uniform);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locs_;
};

}  // namespace eng
