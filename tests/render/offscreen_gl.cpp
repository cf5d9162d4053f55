/*
 * Gives tests an OpenGL ES 3 context without a window, drawing into a framebuffer object instead.
 * Open sets up display, context and framebuffer in that order, and stops with false and a reason
 * in why at the first check that fails. The destructor releases in reverse whatever was stored by
 * then.
 */
#include "offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace crease {

// On success the context is current and the framebuffer bound, so the caller can draw at once.
bool OffscreenGl::Open(int width, int height, std::string& why) {
  // An extension function, so it is fetched by name; null is treated as having no display.
  auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display =
      platformDisplay ? platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    why = "no surfaceless EGL display";
    return false;
  }
  // Stored before the context exists, so the display is terminated even if a later step fails.
  _display = display;
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, configAttributes, &config, 1, &configs);
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    why = "no OpenGL ES 3 context without a surface";
    return false;
  }
  _context = context;
  // With no surface there is no default framebuffer to draw to, so colour and depth get
  // renderbuffers of the requested size.
  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glGenRenderbuffers(1, &_colour);
  glBindRenderbuffer(GL_RENDERBUFFER, _colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
  glGenRenderbuffers(1, &_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why = "the offscreen framebuffer is incomplete";
    return false;
  }
  return true;
}

OffscreenGl::~OffscreenGl() {
  if (_context) {
    // Deleting GL objects needs the context current, so it is released only afterwards.
    glDeleteRenderbuffers(1, &_depth);
    glDeleteRenderbuffers(1, &_colour);
    glDeleteFramebuffers(1, &_framebuffer);
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
  }
  if (_display) eglTerminate(_display);
}

}  // namespace crease
