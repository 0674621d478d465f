/*
 * Opens an OpenGL context through EGL with no surface, trying desktop 3.3 core first and OpenGL ES
 * 3.0 second, and leaves it current on the calling thread. open() stores the display once it is
 * initialised and the context once it is current, so the destructor can also undo an open() that
 * stopped halfway.
 */
#include "platform/render/Offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace eng {

namespace {

// eglGetError reports on the latest EGL call of this thread, so call this before any other EGL
// call.
std::string egl_error(const char* step) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", eglGetError());
  return std::string(step) + buf;
}

}  // namespace

Offscreen::~Offscreen() {
  if (!display_) return;
  auto dpy = static_cast<EGLDisplay>(display_);
  // A context that is still current is not freed until it is released, so unbind it before
  // destroying it.
  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  eglTerminate(dpy);
}

bool Offscreen::open(std::string& error) {
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display) {
    error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay dpy = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) {
    error = egl_error("no surfaceless EGL display");
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    error = egl_error("eglInitialize");
    return false;
  }
  display_ = dpy;
  struct Try {
    EGLenum api;
    EGLint renderable;
    EGLint attribs[9];
  };
  const Try tries[] = {
      {EGL_OPENGL_API,
       EGL_OPENGL_BIT,
       {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
      {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE}},
  };
  for (const Try& t : tries) {
    if (!eglBindAPI(t.api)) continue;
    // The surface type must be given as 0: left out, EGL asks for window support by default, which
    // a surfaceless display need not offer.
    const EGLint cfg_attribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, t.renderable, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    if (!eglChooseConfig(dpy, cfg_attribs, &cfg, 1, &n) || n < 1) continue;
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, t.attribs);
    if (ctx == EGL_NO_CONTEXT) continue;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
      eglDestroyContext(dpy, ctx);
      continue;
    }
    context_ = ctx;
    es_ = t.api == EGL_OPENGL_ES_API;
    return true;
  }
  error = egl_error("no OpenGL 3.3 core or ES 3.0 context without a surface");
  return false;
}

}  // namespace eng
