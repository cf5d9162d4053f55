/*
 * Turns a shape description into triangles with uvs, normals and bounds. Reading fields only sets
 * a dirty flag; the next GetMesh call rebuilds the whole mesh, then keeps returning it until the
 * flag is set again. Build fills positions and indices first, because the bounds and normals are
 * worked out from them.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/ui/ui_enum.h"

namespace crease {

void Mesh::ComputeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the shape lies away from it.
  boundsMin = boundsMax = positions[0];
  for (auto& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

namespace {
constexpr std::pair<MeshShape, const char*> kShapes[] = {
    {MeshShape::Quad, "quad"},
    {MeshShape::Box, "box"},
    {MeshShape::Polygon, "polygon"},
};
}  // namespace

void MeshFilter::Reflect(Reflector& r) {
  ReflectEnumByName(r, "Shape", Shape, kShapes, "MeshFilter");
  CREASE_FIELDS(r, Center, Size, Points, UvScale, UvOffset, Uvs);
  if (r.IsReading()) _dirty = true;
}

namespace {
// Kept with the mesh so that a frame does not work them out again for every mesh it draws.
void ComputeNormals(Mesh& mesh, bool box) {
  mesh.normals.assign(mesh.positions.size(), box ? Vec3(0) : Axis::Up);
  if (!box) return;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // The cross product's length is twice the triangle's area, so larger faces pull a shared
    // corner's normal further. Its direction depends on index order.
    const Vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    mesh.normals[a] += n;
    mesh.normals[b] += n;
    mesh.normals[c] += n;
  }
}
}  // namespace

const Mesh& MeshFilter::GetMesh() {
  if (_dirty) Build();
  return _mesh;
}

void MeshFilter::Build() {
  _dirty = false;
  _mesh = Mesh{};
  // With UvScale 0.5 and UvOffset 0.5, x from -1 to 1 maps to u from 0 to 1.
  auto uv = [&](Vec3 p) { return Vec2(p.x, p.z) * UvScale + UvOffset; };
  auto addQuad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = static_cast<uint32_t>(_mesh.positions.size());
    for (Vec3 p : {a, b, c, d}) {
      _mesh.positions.push_back(p);
      _mesh.uvs.push_back(uv(p));
    }
    _mesh.indices.insert(_mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  Vec3 h = Size * 0.5f;
  if (Shape == MeshShape::Polygon && Points.size() >= 3) {
    // Fan triangulation: plates are convex pieces of the picture.
    uint32_t base = 0;
    // A Uvs list of any other length is ignored as a whole, and the points use the scale and
    // offset mapping.
    const bool explicitUvs = Uvs.size() == Points.size();
    for (size_t i = 0; i < Points.size(); ++i) {
      Vec2 p = Points[i];
      Vec3 v(p.x + Center.x, Center.y, p.y + Center.z);
      _mesh.positions.push_back(v);
      _mesh.uvs.push_back(explicitUvs ? Uvs[i] : uv(v));
    }
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4).
    for (uint32_t i = 1; i + 1 < Points.size(); ++i) _mesh.indices.insert(_mesh.indices.end(), {base, i, i + 1});
  } else if (Shape == MeshShape::Box) {
    Vec3 c = Center;
    Vec3 p[8] = {c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, h.z),
                 c + Vec3(-h.x, h.y, -h.z),  c + Vec3(h.x, h.y, -h.z),  c + Vec3(h.x, h.y, h.z),  c + Vec3(-h.x, h.y, h.z)};
    // Corner order matters in these six calls: it makes each cross product in ComputeNormals point
    // out of the box.
    addQuad(p[4], p[7], p[6], p[5]);  // top (+y)
    addQuad(p[0], p[1], p[2], p[3]);  // bottom
    addQuad(p[0], p[4], p[5], p[1]);
    addQuad(p[1], p[5], p[6], p[2]);
    addQuad(p[2], p[6], p[7], p[3]);
    addQuad(p[3], p[7], p[4], p[0]);
  } else {
    Vec3 c = Center;
    addQuad(c + Vec3(-h.x, 0, -h.z), c + Vec3(-h.x, 0, h.z), c + Vec3(h.x, 0, h.z), c + Vec3(h.x, 0, -h.z));
  }
  _mesh.ComputeBounds();
  ComputeNormals(_mesh, Shape == MeshShape::Box);
}

void MeshRenderer::Reflect(Reflector& r) {
  CREASE_FIELDS(r, FrontTexture, BackTexture, FrontColor, BackColor, SortingOrder);
}

}  // namespace crease
