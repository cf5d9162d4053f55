/*
 * Counts submitted frames and keeps the latest one's triangle total.
 */
#include "platform/render/null_render_backend.h"

namespace crease {

void NullRenderBackend::Submit(const DrawList& list) {
  ++_frames;
  _triangles = (list.meshIndices.size() + list.uiIndices.size()) / 3;
}

}  // namespace crease
