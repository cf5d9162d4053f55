#pragma once
/// The backend of headless runs: draws nothing, counts what it was given.
#include <cstdint>

#include "platform/render/render_backend.h"

namespace crease {

class NullRenderBackend : public RenderBackend {
 public:
  void Submit(const DrawList& list) override;

  uint64_t Frames() const { return _frames; }
  /// Counts of the last submitted frame.
  size_t MeshDraws() const { return _meshDraws; }
  size_t UiBatches() const { return _uiBatches; }
  size_t Triangles() const { return _triangles; }

 private:
  uint64_t _frames = 0;
  size_t _meshDraws = 0, _uiBatches = 0, _triangles = 0;
};

}  // namespace crease
