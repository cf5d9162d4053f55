#pragma once
/// The backend of headless runs: draws nothing, counts what it was given.
#include <cstdint>

#include "platform/render/render_backend.h"

namespace crease {

class NullRenderBackend : public RenderBackend {
 public:
  void Submit(const DrawList& list) override;

  uint64_t Frames() const { return _frames; }
  /// Triangles of the last submitted frame.
  size_t Triangles() const { return _triangles; }

 private:
  uint64_t _frames = 0;
  size_t _triangles = 0;
};

}  // namespace crease
