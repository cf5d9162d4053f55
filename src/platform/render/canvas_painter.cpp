#include "platform/render/canvas_painter.h"

#include <vector>

#include "platform/render/ui_painter.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace crease {

void CanvasPainter::Paint(World& world, UiPainter& painter) {
  // The interface system exists once a canvas was made; a world without one draws none.
  UiSystem* ui = world.GetService<UiSystem>();
  if (!ui) return;
  for (Canvas* canvas : ui->Canvases()) {
    if (!canvas || !canvas->IsLive()) continue;
    for (Graphic* g : canvas->GraphicsInDrawOrder())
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

  if (auto* image = dynamic_cast<Image*>(&graphic)) {
    std::vector<crease::UiVertex> verts;
    image->BuildMesh(verts);
    if (verts.empty()) return;
    std::vector<Vec2> pos(verts.size()), uv(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
      pos[i] = verts[i].position;
      uv[i] = verts[i].uv;
    }
    painter.Mesh(pos.data(), uv.data(), verts.size(), image->GetTexture(), color);
    return;
  }
  if (auto* text = dynamic_cast<Text*>(&graphic)) {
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
