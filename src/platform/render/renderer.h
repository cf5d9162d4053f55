#pragma once
/// The renderer: turns a world into a frame.
///
/// Each `Render` call draws, into a framebuffer of the given pixel size:
///   1. the main camera's background colour (black when there is no main camera);
///   2. through the main camera, every enabled `MeshRenderer` on an active node that also
///      has a `MeshFilter`, far to near along the camera's forward axis, then by `SortingOrder`
///      (higher later), then in creation order. Later draws win where surfaces are (nearly)
///      coplanar, so plates stacked by tiny heights never flicker. A face shows its front
///      material where its normal points towards the camera and its back material where it
///      points away. The back samples the same picture coordinates as the front, as if
///      printed through the paper. Every enabled `SpriteRenderer` joins them as a flat
///      picture with the same picture on both sides;
///   3. the user interface of every canvas on top (canvas_painter.h), then any extra
///      interface layers added with `AddUiLayer`.
/// Textures come from the world's `Resources` service by the renderers' sprite paths; a
/// missing picture logs once and draws the colour alone. The renderer holds the pictures
/// drawn in the last frame, so `Resources::UnloadUnused` frees only what is out of sight.
///
/// A steady frame allocates nothing: the renderer keeps its lists and the draw list's buffers
/// from frame to frame, meshes keep their normals, and each picture path keeps its slot.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/canvas_painter.h"
#include "platform/render/render_backend.h"

namespace crease {

class World;
class Resources;
class UiPainter;
class Camera;
class MeshRenderer;
class MeshFilter;
class SpriteRenderer;

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();

  /// Builds the frame for a `width` by `height` pixel framebuffer and submits it.
  void Render(World& world, int width, int height);
  /// Builds the frame without submitting it.
  void Build(World& world, int width, int height, DrawList& out);

  RenderBackend& Backend() { return *_backend; }
  /// The draw list of the last `Render` call.
  const DrawList& LastFrame() const { return _frame; }
  GlyphAtlas& Glyphs() { return _canvases.Atlas(); }

  /// Extra interface layers drawn after the canvases, in the order added (overlays, tests).
  using UiLayer = std::function<void(World&, UiPainter&)>;
  void AddUiLayer(UiLayer layer);

  /// The picture at a resource path through the world's `Resources`, or null (missing, or no
  /// `Resources` service). Misses are remembered and logged once.
  std::shared_ptr<const Texture> LoadTexture(World& world, const std::string& path);

 private:
  // A mesh or sprite on its way into the draw list: its draw, and its place in scene order
  // (the last key of the draw order).
  struct Item {
    MeshDraw draw;
    size_t order;
  };
  // The steps of a frame's meshes, in the order BuildMeshes takes them.
  void BuildMeshes(World& world, DrawList& out);
  static void SetCamera(const Camera& camera, DrawList& out);
  void CollectRenderers(World& world);
  void AppendMesh(World& world, const MeshRenderer& renderer, MeshFilter& filter, DrawList& out);
  void AppendSprite(World& world, const SpriteRenderer& sprite, DrawList& out);
  void SortByDepth();
  void WriteInDrawOrder(DrawList& out);

  int TextureIndex(DrawList& out, World& world, const std::string& path);

  std::unique_ptr<RenderBackend> _backend;
  DrawList _frame;
  std::vector<UiLayer> _uiLayers;
  CanvasPainter _canvases;
  std::set<std::string, std::less<>> _missing;
  // Per picture path, the frame it was last given an index in and that index. Paths stay (a
  // new one costs once); indices are good for the frame they were given in.
  struct TextureSlot {
    uint64_t frame = 0;
    int index = -1;
  };
  std::unordered_map<std::string, TextureSlot> _textureSlots;
  uint64_t _frameSerial = 0;
  // Kept from frame to frame for their capacity.
  std::vector<std::pair<MeshRenderer*, MeshFilter*>> _meshRenderers;
  std::vector<SpriteRenderer*> _sprites;
  std::vector<Item> _items;
  std::vector<uint32_t> _indices;  // in scene order; WriteInDrawOrder copies them sorted
  // Pictures of the previous frame stay held until the next one is built.
  std::vector<std::shared_ptr<const Texture>> _held;
};

}  // namespace crease
