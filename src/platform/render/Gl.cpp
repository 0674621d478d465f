/*
 * Turns a vertex and a fragment source into a linked GL program and looks up its uniforms. build
 * compiles both stages through compile, links them, and on a link failure leaves id_ at 0 with the
 * driver's log in error. All of it needs a current GL context, the destructor too when id_ is set.
 */
#include "platform/render/Gl.h"

#include <vector>

namespace eng {

namespace {

GLuint compile(GLenum kind, const std::string& body, bool es, std::string& error) {
  std::string src =
      es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DShadow;\n"
         : "#version 330 core\n";
  src += body;
  GLuint s = glCreateShader(kind);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // The extra zeroed byte keeps the text terminated even when the driver reports a log length of
    // 0.
    std::vector<char> log(static_cast<std::size_t>(n) + 1);
    glGetShaderInfoLog(s, n, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::build(const std::string& vertex, const std::string& fragment, bool es, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, es, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, es, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here; GL frees them along with the program, whether or not
  // the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<std::size_t>(n) + 1);
    glGetProgramInfoLog(id_, n, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

GLint Program::loc(const char* uniform) {
  // Keys compare by pointer, not by text, so pass string literals. A location of -1 is cached like
  // any other.
  auto it = locs_.find(uniform);
  if (it != locs_.end()) return it->second;
  GLint l = glGetUniformLocation(id_, uniform);
  locs_[uniform] = l;
  return l;
}

}  // namespace eng
