#pragma once
// An OpenGL ES 3 context with no window: EGL on Mesa's surfaceless platform, drawing into a
// framebuffer object of a fixed size. Made current on the calling thread while it lives.
#include <string>

namespace crease {

class OffscreenGl {
 public:
  OffscreenGl() = default;
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  /// False, with the reason in `why`, when no context could be made (no EGL driver).
  bool Open(int width, int height, std::string& why);

 private:
  void* _display = nullptr;
  void* _context = nullptr;
  unsigned _framebuffer = 0, _colour = 0, _depth = 0;
};

}  // namespace crease
