#include "platform/render/canvas_painter.h"

#include "platform/math/portable_math.h"
#include "platform/render/ui_painter.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace crease {

void CanvasPainter::Paint(World& world, UiPainter& painter) {
  // The interface system exists once a canvas was made; a world without one draws none.
  UiSystem* ui = world.GetService<UiSystem>();
  if (!ui) return;
  // Painting changes nothing that decides which canvases are live: the kept list stands.
  for (Canvas* canvas : ui->LiveCanvases()) {
    if (!canvas || !canvas->IsLive()) continue;
    canvas->GraphicsInDrawOrder(_graphics);
    for (Graphic* g : _graphics)
      if (g) PaintGraphic(*g, painter);
    if (canvas->SortOrder < 0) {
      painter.Break();
      painter.Out().uiBatchesBehindScene = painter.Out().uiBatches.size();
    }
  }
  painter.SetClip(nullptr);
  painter.SetTransform(Mat4(1));
}

void CanvasPainter::PaintGraphic(Graphic& graphic, UiPainter& painter) {
  Color color = graphic.EffectiveColor();
  if (color.a <= 0) return;
  const Mat4& m = graphic.Node()->LocalToWorldMatrix();
  painter.SetTransform(m);
  if (auto clip = graphic.ScreenClip()) {
    Vec4 rect(clip->min.x, clip->min.y, clip->Width(), clip->Height());
    painter.SetClip(&rect);
  } else {
    painter.SetClip(nullptr);
  }

  if (auto* image = detail::ComponentAs<Image>(static_cast<Component*>(&graphic))) {
    _vertices.clear();
    image->BuildMesh(_vertices);
    if (_vertices.empty()) return;
    _positions.resize(_vertices.size());
    _uvs.resize(_vertices.size());
    for (size_t i = 0; i < _vertices.size(); ++i) {
      _positions[i] = _vertices[i].position;
      _uvs[i] = _vertices[i].uv;
    }
    painter.Mesh(_positions.data(), _uvs.data(), _vertices.size(), image->GetTexture(), color);
    return;
  }
  if (auto* particles = detail::ComponentAs<ParticleSystem>(static_cast<Component*>(&graphic))) {
    // One turned quad per particle, in the node's space (or the canvas's, for particles left
    // where they were emitted), tinted by its own colour and the graphic's.
    if (particles->WorldSpace) painter.SetTransform(Mat4(1));
    const auto texture = particles->GetTexture();
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const ParticleSystem::Particle& p : particles->Particles()) {
      const Color c(p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, p.color.a * color.a);
      if (c.a <= 0 || p.size <= 0) continue;
      const float a = glm::radians(p.rotation), h = p.size * 0.5f;
      const Vec2 x(Math::Cos(a) * h, Math::Sin(a) * h), y(-x.y, x.x), o(p.position.x, p.position.y);
      const Vec2 corners[4] = {o - x - y, o + x - y, o + x + y, o - x + y};
      painter.QuadCorners(corners, uvs, texture, c);
    }
    return;
  }
  if (auto* text = detail::ComponentAs<Text>(static_cast<Component*>(&graphic))) {
    auto font = text->GetFont();
    if (!font || text->Content.empty()) return;
    // Pixels per local unit along the node's x axis: glyphs are rasterised for the size they
    // cover on screen, so a scaled-up title stays sharp.
    float ppu = glm::length(Vec3(m[0]));
    painter.Glyphs(text->Layout(), font, text->FontSize, ppu, color, _atlas);
    return;
  }
}

}  // namespace crease
