#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_painter.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {}
Renderer::~Renderer() = default;

void Renderer::AddUiLayer(UiLayer layer) { _uiLayers.push_back(std::move(layer)); }

void Renderer::Render(World& world, int width, int height) {
  Build(world, width, height, _frame);
  _backend->Submit(_frame);
  // Keep this frame's pictures alive until the next frame is built; drop the older ones.
  _held = _frame.textures;
}

std::shared_ptr<const Texture> Renderer::LoadTexture(World& world, const std::string& path) {
  if (path.empty() || _missing.count(path)) return nullptr;
  Resources* res = world.GetService<Resources>();
  if (!res) return nullptr;
  auto tex = res->LoadTexture(path);
  if (!tex) _missing.insert(path);  // Resources logged the miss; do not repeat it every frame
  return tex;
}

int Renderer::TextureIndex(DrawList& out, World& world, const std::string& path) {
  if (path.empty()) return -1;
  auto it = _textureSlots.find(path);
  if (it == _textureSlots.end()) it = _textureSlots.emplace(path, TextureSlot{}).first;  // a path met once
  TextureSlot& slot = it->second;
  if (slot.frame == _frameSerial) return slot.index;
  slot.frame = _frameSerial;
  slot.index = -1;
  if (auto tex = LoadTexture(world, path)) {
    slot.index = static_cast<int>(out.textures.size());
    out.textures.push_back(std::move(tex));
  }
  return slot.index;
}

void Renderer::Build(World& world, int width, int height, DrawList& out) {
  out.Clear();
  out.width = width;
  out.height = height;
  out.clearColor = Color{0, 0, 0, 1};
  ++_frameSerial;
  BuildMeshes(world, out);
  UiPainter painter(out);
  _canvases.Paint(world, painter);
  for (auto& layer : _uiLayers) layer(world, painter);
}

void Renderer::BuildMeshes(World& world, DrawList& out) {
  Camera* cam = Camera::Main(world);
  if (!cam) return;
  SetCamera(*cam, out);
  CollectRenderers(world);
  _items.clear();
  _indices.clear();
  for (auto [renderer, filter] : _meshRenderers) AppendMesh(world, *renderer, *filter, out);
  for (SpriteRenderer* sprite : _sprites) AppendSprite(world, *sprite, out);
  SortByDepth();
  WriteInDrawOrder(out);
}

void Renderer::SetCamera(const Camera& cam, DrawList& out) {
  SceneNode* camNode = cam.Node();
  out.hasCamera = true;
  out.clearColor = cam.Background;
  out.view = cam.ViewMatrix();
  out.projection = cam.ProjectionMatrix();
  out.cameraPosition = camNode->Position();
  out.cameraForward = glm::normalize(camNode->Forward());
  out.orthographic = cam.Orthographic;
}

// The enabled mesh renderers with a mesh filter on active nodes, and the enabled sprites, in
// scene order (loaded scenes in load order, depth first): the order that breaks depth ties.
void Renderer::CollectRenderers(World& world) {
  _meshRenderers.clear();
  _sprites.clear();
  world.VisitComponents<MeshRenderer>([this](MeshRenderer* mr) {
    if (!mr->Enabled()) return true;
    if (auto* filter = mr->Node()->GetComponent<MeshFilter>()) _meshRenderers.emplace_back(mr, filter);
    return true;
  });
  world.VisitComponents<SpriteRenderer>([this](SpriteRenderer* sr) {
    if (sr->Enabled()) _sprites.push_back(sr);
    return true;
  });
}

void Renderer::AppendMesh(World& world, const MeshRenderer& mr, MeshFilter& filter, DrawList& out) {
  const Mesh& mesh = filter.GetMesh();
  if (mesh.indices.empty()) return;
  const Mat4& m = mr.Node()->LocalToWorldMatrix();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirrored node (negative scale) turns its triangles inside out; the front still faces
  // along the transformed normal, which the normal matrix keeps right. Quads and polygons lie
  // in the x-z plane with the front facing +y, whatever the order of their points; boxes take
  // the outward normals of their faces (the mesh keeps both).
  const uint32_t base = static_cast<uint32_t>(out.meshVertices.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 wn = normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : Axis::Up);
    const float len = glm::length(wn);
    out.meshVertices.push_back({Vec3(m * Vec4(mesh.positions[i], 1)), len > 0 ? wn / len : Axis::Up,
                                i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0)});
  }
  MeshDraw d;
  d.firstIndex = static_cast<uint32_t>(_indices.size());
  d.indexCount = static_cast<uint32_t>(mesh.indices.size());
  for (uint32_t idx : mesh.indices) _indices.push_back(base + idx);
  d.frontTexture = TextureIndex(out, world, mr.FrontTexture);
  d.backTexture = TextureIndex(out, world, mr.BackTexture);
  d.frontColor = mr.FrontColor;
  d.backColor = mr.BackColor;
  d.sortingOrder = mr.SortingOrder;
  const Vec3 centre = Vec3(m * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1));
  d.depth = glm::dot(centre - out.cameraPosition, out.cameraForward);
  const Vec3 n = glm::normalize(normalMatrix * Axis::Up);
  const Vec3 toCamera = out.orthographic ? -out.cameraForward : out.cameraPosition - centre;
  d.showsFront = glm::dot(n, toCamera) >= 0;
  _items.push_back({d, _items.size()});
}

// Scene pictures: a rectangle in the node's x-z plane facing +y, the same picture on both
// sides (a picture piece riding on a plate stays visible when the plate turns over).
void Renderer::AppendSprite(World& world, const SpriteRenderer& sr, DrawList& out) {
  const Mat4& m = sr.Node()->LocalToWorldMatrix();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  Vec3 wn = normalMatrix * Axis::Up;
  const float len = glm::length(wn);
  wn = len > 0 ? wn / len : Axis::Up;
  const Vec2 h = sr.Size * 0.5f;
  const Vec3 corners[4] = {{-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}};
  // UvRect (u, v, width, height) picks the part of the sprite shown; z runs up the picture.
  const Vec4 r = sr.UvRect;
  const Vec2 uvs[4] = {{r.x, r.y}, {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}, {r.x + r.z, r.y}};
  const uint32_t base = static_cast<uint32_t>(out.meshVertices.size());
  for (int i = 0; i < 4; ++i) out.meshVertices.push_back({Vec3(m * Vec4(corners[i], 1)), wn, uvs[i]});
  MeshDraw d;
  d.firstIndex = static_cast<uint32_t>(_indices.size());
  d.indexCount = 6;
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(base + k);
  d.frontTexture = d.backTexture = TextureIndex(out, world, sr.Sprite);
  d.frontColor = d.backColor = sr.Tint;
  d.sortingOrder = sr.SortingOrder;
  const Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
  d.depth = glm::dot(centre - out.cameraPosition, out.cameraForward);
  const Vec3 toCamera = out.orthographic ? -out.cameraForward : out.cameraPosition - centre;
  d.showsFront = glm::dot(wn, toCamera) >= 0;
  _items.push_back({d, _items.size()});
}

// Far to near; equal depths (plates on one plane) by sorting order, then scene order. Depths
// are compared in steps of 1e-4 units so float noise does not reorder a flat picture, while
// plates stacked a thousandth apart still sort by height. Scene order is unique, so this is a
// strict total order and the library's in-place sort gives the stable order without the
// buffer a stable sort takes.
void Renderer::SortByDepth() {
  auto depthKey = [](float depth) { return std::llround(static_cast<double>(depth) * 1e4); };
  std::sort(_items.begin(), _items.end(), [&](const Item& a, const Item& b) {
    const long long da = depthKey(a.draw.depth), db = depthKey(b.draw.depth);
    if (da != db) return da > db;
    if (a.draw.sortingOrder != b.draw.sortingOrder) return a.draw.sortingOrder < b.draw.sortingOrder;
    return a.order < b.order;
  });
}

void Renderer::WriteInDrawOrder(DrawList& out) {
  out.meshIndices.reserve(_indices.size());
  for (Item& it : _items) {
    const uint32_t first = static_cast<uint32_t>(out.meshIndices.size());
    out.meshIndices.insert(out.meshIndices.end(), _indices.begin() + it.draw.firstIndex,
                           _indices.begin() + it.draw.firstIndex + it.draw.indexCount);
    it.draw.firstIndex = first;
    out.meshes.push_back(it.draw);
  }
}

}  // namespace crease
