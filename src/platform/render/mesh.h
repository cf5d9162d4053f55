#pragma once
/// Meshes and the components that give a node a visible, hittable shape.
///
/// `MeshFilter` describes the shape (a rectangle, a box or a polygon in the node's local
/// x-z plane, the picture plane of puzzles) and builds the mesh; `MeshRenderer` draws it with a
/// two-sided material: the front picture faces +y, the back picture shows when the face is
/// turned over (a folded plate shows its back). Disabling the renderer hides the node's mesh.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;          ///< one per position
  /// One per position, local space, not normalised: flat shapes face +y; a box's corners
  /// take the sum of the faces that meet there (the renderer turns and normalises them).
  std::vector<Vec3> normals;
  std::vector<uint32_t> indices;  ///< triangles
  /// Bounding box in local space.
  Vec3 boundsMin{0}, boundsMax{0};
  void ComputeBounds();
};

/// In scene files by name: "quad", "box", "polygon".
enum class MeshShape { Quad, Box, Polygon };

class MeshFilter : public Component {
  CREASE_COMPONENT(MeshFilter)
 public:
  /// Quad: a Size.x by Size.z rectangle in the x-z plane centred on Center;
  /// Box: a Size box centred on Center; Polygon: the Points (x, z) in the x-z plane (fewer than
  /// three points draw a quad).
  MeshShape Shape = MeshShape::Quad;
  Vec3 Center{0};
  Vec3 Size{1, 0, 1};
  std::vector<Vec2> Points;
  /// Picture coordinates: a local point (x, z) maps to uv = (x, z) * UvScale + UvOffset,
  /// unless `Uvs` gives one uv per polygon point (generated levels map each plate into its
  /// tile of the level's picture atlas this way).
  Vec2 UvScale{1, 1};
  Vec2 UvOffset{0, 0};
  std::vector<Vec2> Uvs;

  /// The mesh, rebuilt after a field changed (call `MarkChanged`).
  const Mesh& GetMesh();
  void MarkChanged() { _dirty = true; }
  void Reflect(Reflector& r) override;

 private:
  void Build();
  Mesh _mesh;
  bool _dirty = true;
};

class MeshRenderer : public Component {
  CREASE_COMPONENT(MeshRenderer)
 public:
  /// Sprite resource paths of the two faces; empty means the colour alone.
  std::string FrontTexture;
  std::string BackTexture;
  Color FrontColor{1, 1, 1, 1};
  Color BackColor{1, 1, 1, 1};
  /// Draw order among renderers at the same depth (higher draws later).
  int SortingOrder = 0;
  void Reflect(Reflector& r) override;
};

}  // namespace crease
