#pragma once
/// Image: a sprite (or a plain colour when it has none) filling its rectangle.
///
/// Sprite is a resource path of a picture ("Sprites/UI/button_shop_theme_lock"); the
/// texture loads on first use through the world's `Resources` service (a missing picture is
/// reported once and the image draws as plain colour). Types:
///   Simple  the whole sprite stretched over the rectangle (PreserveAspect: fitted inside it,
///           centred, keeping the sprite's proportions; Cover: filling it, keeping the sprite's
///           proportions, the overflow cropped away; the crop keeps the picture's key element
///           (`Texture::focus`) in view with a margin of half its radius, else it is centred)
///   Sliced  nine-slice: the texture's border pixels (`Texture::border`, l, b, r, t) keep
///           their size (divided by PixelsPerUnit) while the middle stretches; when the
///           rectangle is smaller than the borders they shrink in proportion
///   Filled  a part of the sprite, FillAmount 0..1: Horizontal (origin 0 left, 1 right),
///           Vertical (0 bottom, 1 top) or Radial360 (origin 0 bottom, 1 right, 2 top,
///           3 left; clockwise or not) about the centre
/// `BuildMesh` gives the renderer triangles in the node's local units (relative to the
/// pivot) with texture coordinates (0, 0 at the bottom left of the picture).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_texture.h"

namespace crease {

struct Texture;

struct UiVertex {
  Vec2 position{0};
  Vec2 uv{0};
};

class Image : public Graphic {
  CREASE_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string Sprite;
  Type ImageType = Type::Simple;
  FillMethod Fill = FillMethod::Horizontal;
  int FillOrigin = 0;
  bool FillClockwise = true;
  bool PreserveAspect = false;
  bool Cover = false;
  bool FillCenter = true;
  /// Texture pixels per canvas unit for nine-slice borders and native size.
  float PixelsPerUnit = 1;

  void Reflect(Reflector& r) override;

  float FillAmount() const { return _fillAmount; }
  /// Clamped to [0, 1]; a value that is not a finite number is ignored.
  void SetFillAmount(float amount);
  void SetSprite(std::string path);
  /// Shows a picture that did not come from the resource loader (a downloaded icon); it stays
  /// until the sprite is changed. Null does nothing.
  void SetTexture(std::shared_ptr<const Texture> texture);

  /// The sprite's texture, or null (no sprite, no resource loader, or missing file).
  std::shared_ptr<const Texture> GetTexture() const;
  /// Nine-slice borders in texture pixels (left, bottom, right, top).
  Vec4 Border() const;
  /// Sizes the rectangle to the sprite's pixels / PixelsPerUnit.
  void SetNativeSize();
  /// The rectangle the sprite covers (PreserveAspect applied), local units.
  UiRect DrawRect() const;
  /// The part of the sprite drawn (texture coordinates, origin bottom left): all of it, or
  /// the crop a Cover image shows.
  UiRect DrawUv() const;
  /// Triangles (three vertices each) covering what is drawn.
  void BuildMesh(std::vector<UiVertex>& out) const;

 private:
  float _fillAmount = 1;
  mutable SpriteTexture _texture;
};

}  // namespace crease
