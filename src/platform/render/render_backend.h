#pragma once
/// What the renderer hands a backend each frame, and the backend interface.
///
/// The renderer walks the world and writes one `DrawList`: the main camera's matrices, the
/// visible meshes already transformed into world space and sorted into draw order, and the
/// user interface as screen-space quads batched by texture, in canvas order. A backend only
/// uploads and draws what it is given, so every decision about what shows and in which order
/// is made (and tested) without a GPU.
///
/// Textures travel as shared pointers so a backend can tell when a picture it uploaded is
/// gone (its weak reference expires) and free the GPU copy.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/resources/texture.h"

namespace crease {

struct MeshVertex {
  Vec3 position;  ///< world space
  Vec3 normal;    ///< world space, unit length; points out of the front face
  Vec2 uv;
};

/// One mesh renderer's triangles. The front material shows where the face normal points
/// towards the camera, the back material where it points away.
struct MeshDraw {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  int frontTexture = -1;  ///< index into DrawList::textures, -1 for the colour alone
  int backTexture = -1;
  Color frontColor;
  Color backColor;
  /// Distance along the camera's forward axis to the mesh's bounds centre (world units).
  float depth = 0;
  int sortingOrder = 0;
  /// Whether the front faces the camera at the bounds centre (exact for flat meshes; the
  /// backend decides per pixel).
  bool showsFront = true;
};

struct UiDrawVertex {
  Vec2 position;  ///< pixels, origin at the bottom left of the framebuffer
  Vec2 uv;
  Vec4 color;     ///< multiplies the texture, straight (not premultiplied) alpha
};

/// A run of UI triangles that share one texture and one clip rectangle.
struct UiBatch {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  int texture = -1;  ///< index into DrawList::textures, -1 for plain colour
  /// Clip rectangle in pixels (x, y, width, height; origin bottom left); width < 0: none.
  Vec4 clip{0, 0, -1, -1};
};

struct DrawList {
  int width = 0;   ///< framebuffer size in pixels
  int height = 0;
  Color clearColor{0, 0, 0, 1};

  bool hasCamera = false;
  Mat4 view{1};
  Mat4 projection{1};
  Vec3 cameraPosition{0};
  Vec3 cameraForward{0, 0, 1};
  bool orthographic = false;

  std::vector<std::shared_ptr<const Texture>> textures;

  std::vector<MeshVertex> meshVertices;
  std::vector<uint32_t> meshIndices;
  std::vector<MeshDraw> meshes;  ///< in draw order: far to near, then sorting order

  std::vector<UiDrawVertex> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::vector<UiBatch> uiBatches;  ///< in draw order
  /// The first this many `uiBatches` are drawn before the meshes: canvases with a negative
  /// sort order are backdrops behind the scene (a level's theme picture); the rest draw over it.
  size_t uiBatchesBehindScene = 0;

  void Clear();
};

inline void DrawList::Clear() {
  hasCamera = false;
  textures.clear();
  meshVertices.clear();
  meshIndices.clear();
  meshes.clear();
  uiVertices.clear();
  uiIndices.clear();
  uiBatches.clear();
  uiBatchesBehindScene = 0;
}

/// The GPU side of rendering. Implementations: `NullRenderBackend` (headless, counts),
/// `GlRenderBackend` (OpenGL ES 3.0 / WebGL2, backend_gl.h).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws one frame into the current framebuffer. Called once per rendered frame.
  virtual void Submit(const DrawList& list) = 0;
  /// Reads back the last frame as RGBA rows, bottom row first. False when the backend has
  /// no pixels (the null backend).
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    (void)rgba;
    (void)width;
    (void)height;
    return false;
  }
};

}  // namespace crease
