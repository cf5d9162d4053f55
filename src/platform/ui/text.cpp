/*
 * Turns a label's fields into placed glyphs by handing them to LayoutText, and caches the result
 * against copies of those fields and the rectangle. Layout and measuring are separate passes over
 * the same text: only Layout reads or fills the cache.
 */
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
  CREASE_FIELDS(r, Content, FontPath, FontSize);
  ReflectEnumByName(r, "Alignment", Alignment, kAligns, "Text");
  CREASE_FIELDS(r, WordWrap, LineSpacing);
}

std::shared_ptr<const Font> Text::GetFont() const { return FontLibrary::Of(GetWorld()).Get(FontPath); }

const TextLayout& Text::Layout() const {
  auto* rt = Rect();
  UiRect rect = rt ? rt->LocalRect() : UiRect{};
  // Everything the layout depends on, compared in place: asked every drawn frame, it must not
  // build a key to compare.
  const LayoutInputs inputs{FontSize, LineSpacing, rect, Alignment, WordWrap};
  if (_laidOut && inputs == _layoutInputs && Content == _layoutContent && FontPath == _layoutFont) return _layout;
  // The inputs are recorded before the font lookup, so a font that cannot be had leaves an empty
  // layout cached until one of the inputs changes.
  _laidOut = true;
  _layoutInputs = inputs;
  _layoutContent = Content;
  _layoutFont = FontPath;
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
  LayoutText(*font, Content, p, _layout);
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
