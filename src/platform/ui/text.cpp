#include "platform/ui/text.h"

#include <cstring>

#include "platform/scene/world.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enum.h"

namespace crease {

namespace {
constexpr std::pair<TextAlign, const char*> kAligns[] = {
    {TextAlign::TopLeft, "TopLeft"},       {TextAlign::Top, "Top"},       {TextAlign::TopRight, "TopRight"},
    {TextAlign::Left, "Left"},             {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"},
    {TextAlign::BottomLeft, "BottomLeft"}, {TextAlign::Bottom, "Bottom"}, {TextAlign::BottomRight, "BottomRight"},
};
}

void Text::Reflect(Reflector& r) {
  ReflectGraphic(r);
  r("Content", Content);
  r("FontPath", FontPath);
  r("FontSize", FontSize);
  ReflectEnumByName(r, "Alignment", Alignment, kAligns, "Text");
  r("WordWrap", WordWrap);
  r("LineSpacing", LineSpacing);
}

std::shared_ptr<const Font> Text::GetFont() const { return FontLibrary::Of(GetWorld()).Get(FontPath); }

const TextLayout& Text::Layout() const {
  auto* rt = Rect();
  UiRect rect = rt ? rt->LocalRect() : UiRect{};
  // One key of everything the layout depends on; cheap next to laying out again.
  std::string key;
  key.reserve(Content.size() + FontPath.size() + 40);
  key.append(FontPath).push_back('\0');
  float nums[] = {FontSize, LineSpacing, rect.min.x, rect.min.y, rect.max.x, rect.max.y,
                  static_cast<float>(Alignment), WordWrap ? 1.0f : 0.0f};
  key.append(reinterpret_cast<const char*>(nums), sizeof nums);
  key.append(Content);
  if (key == _layoutKey) return _layout;
  _layoutKey = std::move(key);
  auto font = GetFont();
  if (!font) {
    _layout = TextLayout{};
    return _layout;
  }
  TextLayoutParams p;
  p.fontSize = FontSize;
  p.rect = rect;
  p.align = Alignment;
  p.wrap = WordWrap;
  p.lineSpacing = LineSpacing;
  _layout = LayoutText(*font, Content, p);
  return _layout;
}

Vec2 Text::PreferredSize() const {
  auto font = GetFont();
  if (!font) return {0, 0};
  TextLayoutParams p;
  p.fontSize = FontSize;
  p.wrap = false;
  p.lineSpacing = LineSpacing;
  TextLayout l = LayoutText(*font, Content, p);
  return l.bounds.Size();
}

}  // namespace crease
