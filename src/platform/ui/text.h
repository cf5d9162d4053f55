#pragma once
/// Text: a label drawn with a TrueType font.
///
/// FontSize is the em size in canvas units. Lines wrap at spaces to the rectangle's width
/// when WordWrap is set; text that does not fit overflows the rectangle (no shrinking to
/// fit). Texts are not raycast targets unless asked to be, so a label over the puzzle never
/// swallows a tap (a label on a button still clicks the button: the button's image is hit).
/// `Layout()` gives the renderer the lines and glyph quads in the node's local units
/// (relative to the pivot); it is recomputed when the text, font, size or rectangle change.
#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace crease {

class Font;

class Text : public Graphic {
  CREASE_COMPONENT(Text)
 public:
  Text() { RaycastTarget = false; }

  std::string Content;
  /// Resource path of the font file, without extension.
  std::string FontPath = "Fonts/DejaVuSans-Bold";
  float FontSize = 48;
  TextAlign Alignment = TextAlign::Center;
  bool WordWrap = true;
  float LineSpacing = 1;

  void Reflect(Reflector& r) override;

  /// The font, or null when it cannot be loaded (then the layout is empty).
  std::shared_ptr<const Font> GetFont() const;
  const TextLayout& Layout() const;
  /// Width and height the text takes on one line per explicit break (no wrapping).
  Vec2 PreferredSize() const;

 private:
  struct LayoutInputs {
    float fontSize, lineSpacing;
    UiRect rect;
    TextAlign align;
    bool wrap;
    friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
  };
  mutable TextLayout _layout;
  mutable bool _laidOut = false;
  mutable LayoutInputs _layoutInputs{};
  mutable std::string _layoutContent;
  mutable std::string _layoutFont;
};

}  // namespace crease
