#pragma once
/// The OpenGL ES 3.0 / WebGL2 backend.
///
/// Needs a current GL ES 3.0 (or WebGL2) context on the calling thread from construction to
/// destruction; the front end owns the context and swaps buffers. Textures are uploaded on
/// first use and again when their `gpuDirty` flag is set; GPU copies of pictures nobody holds
/// any more are freed a few frames later. Meshes and the interface are streamed each frame
/// (two dynamic buffers), one draw call per mesh and one per interface batch.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_backend.h"

namespace crease {

class GlRenderBackend : public RenderBackend {
 public:
  GlRenderBackend();
  ~GlRenderBackend() override;

  /// False when the shaders did not compile or link (the reason went to the log).
  bool Ok() const { return _ok; }

  void Submit(const DrawList& list) override;
  /// Reads the framebuffer as drawn by the last Submit (call before swapping buffers).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

  /// "GL_RENDERER" and "GL_VERSION" of the context.
  std::string Description() const;

 private:
  struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint32_t name = 0;
  };
  uint32_t Bind(const DrawList& list, int index, int unit);
  void SweepTextures();
  void DrawMeshes(const DrawList& list);
  /// Draws uiBatches[begin, end): backdrops before the meshes, the rest after them.
  void DrawUi(const DrawList& list, size_t begin, size_t end);

  bool _ok = false;
  uint32_t _meshProgram = 0, _uiProgram = 0;
  uint32_t _meshVao = 0, _meshVbo = 0, _meshIbo = 0;
  uint32_t _uiVao = 0, _uiVbo = 0, _uiIbo = 0;
  uint32_t _white = 0;
  int _width = 0, _height = 0;
  uint64_t _frame = 0;
  std::unordered_map<const Texture*, GpuTexture> _textures;
  struct MeshUniforms {
    int viewProj, frontTex, backTex, frontColor, backColor, cameraPos, cameraForward, ortho;
  } _mu{};
  struct UiUniforms {
    int screen, tex;
  } _uu{};
};

}  // namespace crease
