/*
 * Turns a sprite and a rectangle into triangles. BuildMesh takes its area from DrawRect and then
 * follows one of four paths: nine-slice, a single quad with the crop from DrawUv, a quad cut along
 * one axis, or a radial fan. Vertices are appended to the caller's list, which is not cleared. The
 * texture is looked up by the current Sprite path, and without one the geometry is still built, so
 * a plain colour can fill it.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/resources/texture.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enum.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {
constexpr std::pair<Image::Type, const char*> kTypes[] = {
    {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"}, {Image::Type::Filled, "Filled"}};
constexpr std::pair<Image::FillMethod, const char*> kFills[] = {
    {Image::FillMethod::Horizontal, "Horizontal"},
    {Image::FillMethod::Vertical, "Vertical"},
    {Image::FillMethod::Radial360, "Radial360"}};

void Quad(std::vector<UiVertex>& out, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1) {
  // Empty quads are dropped here, so callers may pass zero-width slices, such as a nine-slice
  // without a left border.
  if (p1.x - p0.x <= 0 || p1.y - p0.y <= 0) return;
  UiVertex a{{p0.x, p0.y}, {uv0.x, uv0.y}}, b{{p0.x, p1.y}, {uv0.x, uv1.y}};
  UiVertex c{{p1.x, p1.y}, {uv1.x, uv1.y}}, d{{p1.x, p0.y}, {uv1.x, uv0.y}};
  out.insert(out.end(), {a, b, c, a, c, d});
}
}  // namespace

void Image::Reflect(Reflector& r) {
  ReflectGraphic(r);
  r("Sprite", Sprite);
  ReflectEnumByName(r, "ImageType", ImageType, kTypes, "Image");
  ReflectEnumByName(r, "Fill", Fill, kFills, "Image");
  CREASE_FIELDS(r, FillOrigin, FillClockwise, PreserveAspect, Cover, FillCenter, PixelsPerUnit);
  // The amount passes through a local and the setter, so a value read from data is clamped and a
  // non-finite one leaves the old amount in place.
  float f = _fillAmount;
  r("FillAmount", f);
  if (r.IsReading()) SetFillAmount(f);
}

void Image::SetFillAmount(float amount) {
  if (std::isfinite(amount)) _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetSprite(std::string path) { Sprite = std::move(path); }

void Image::SetTexture(std::shared_ptr<const Texture> texture) {
  if (!texture) return;
  // GetTexture asks by the current Sprite, so the path is stored there first and serves as the key
  // for the texture.
  Sprite = texture->path;
  _texture.Set(Sprite, std::move(texture));
}

std::shared_ptr<const Texture> Image::GetTexture() const { return _texture.Get(GetWorld(), Sprite); }

Vec4 Image::Border() const {
  auto t = GetTexture();
  if (!t) return Vec4(0);
  return {static_cast<float>(t->border[0]), static_cast<float>(t->border[1]), static_cast<float>(t->border[2]),
          static_cast<float>(t->border[3])};
}

void Image::SetNativeSize() {
  auto t = GetTexture();
  auto* rt = Rect();
  if (!t || !rt) return;
  // Zero or negative values count as 1, which keeps the division below valid.
  float ppu = PixelsPerUnit > 0 ? PixelsPerUnit : 1;
  rt->SetSize({t->width / ppu, t->height / ppu});
}

UiRect Image::DrawRect() const {
  auto* rt = Rect();
  UiRect r = rt ? rt->LocalRect() : UiRect{};
  auto t = GetTexture();
  if (!PreserveAspect || !t || t->width <= 0 || t->height <= 0 || r.Width() <= 0 || r.Height() <= 0) return r;
  float spriteAspect = static_cast<float>(t->width) / static_cast<float>(t->height);
  float rectAspect = r.Width() / r.Height();
  // The tighter axis fills the rectangle and the other follows: a 200x100 sprite in a 100x100
  // rectangle has aspect 2 against 1, so it is drawn 100x50 about the centre.
  Vec2 size = spriteAspect > rectAspect ? Vec2(r.Width(), r.Width() / spriteAspect) : Vec2(r.Height() * spriteAspect, r.Height());
  Vec2 c = r.Center();
  return {c - size * 0.5f, c + size * 0.5f};
}

UiRect Image::DrawUv() const {
  const UiRect all{{0, 0}, {1, 1}};
  auto* rt = Rect();
  auto t = GetTexture();
  // PreserveAspect wins over Cover, and the other image types are not cropped here.
  if (!Cover || PreserveAspect || ImageType != Type::Simple || !rt || !t || t->width <= 0 || t->height <= 0) return all;
  const UiRect r = rt->LocalRect();
  if (r.Width() <= 0 || r.Height() <= 0) return all;
  const float spriteAspect = static_cast<float>(t->width) / static_cast<float>(t->height);
  const float rectAspect = r.Width() / r.Height();
  // The axis that overflows, the share of it that shows, and where the key element sits on
  // it (texture coordinates grow upwards, the focus is given from the top).
  const bool wide = spriteAspect > rectAspect;
  const int axis = wide ? 0 : 1;
  // For a 200x100 sprite in a square rectangle, half the width shows; centred, that is u from 0.25
  // to 0.75.
  const float shown = wide ? rectAspect / spriteAspect : spriteAspect / rectAspect;
  float start = (1 - shown) * 0.5f;
  if (t->focus[2] > 0) {
    const float size = static_cast<float>(wide ? t->width : t->height);
    const float at = wide ? t->focus[0] / size : 1 - t->focus[1] / size;
    const float reach = t->focus[2] * 1.5f / size;
    // The crop moves from the centre only as far as the focus needs. With shown 0.5, a focus at
    // 0.8 and reach 0.075, start is held between 0.375 and 0.725, so 0.25 becomes 0.375. The test
    // also keeps the clamp's bounds in order; a focus too large to fit is centred instead.
    if (2 * reach <= shown)
      start = std::clamp(start, at + reach - shown, at - reach);
    else
      start = at - shown * 0.5f;
  }
  // A focus near the picture's edge could push the crop outside it, so this limit comes last and
  // wins over the margin.
  start = std::clamp(start, 0.0f, 1 - shown);
  UiRect uv = all;
  uv.min[axis] = start;
  uv.max[axis] = start + shown;
  return uv;
}

void Image::BuildMesh(std::vector<UiVertex>& out) const {
  UiRect r = DrawRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto t = GetTexture();

  // A sliced image without a usable texture falls through to the plain quad below.
  if (ImageType == Type::Sliced && t && t->width > 0 && t->height > 0) {
    float ppu = PixelsPerUnit > 0 ? PixelsPerUnit : 1;
    Vec4 b = Border();  // l, b, r, t pixels
    Vec2 lo{b.x / ppu, b.y / ppu}, hi{b.z / ppu, b.w / ppu};
    // Borders shrink together when the rectangle is smaller than both of them.
    for (int axis = 0; axis < 2; ++axis) {
      float sum = lo[axis] + hi[axis];
      float span = r.max[axis] - r.min[axis];
      if (sum > span && sum > 0) {
        // Borders of 10 and 30 in a span of 20 are halved to 5 and 15, leaving a middle of zero
        // width.
        lo[axis] *= span / sum;
        hi[axis] *= span / sum;
      }
    }
    float xs[4] = {r.min.x, r.min.x + lo.x, r.max.x - hi.x, r.max.x};
    float ys[4] = {r.min.y, r.min.y + lo.y, r.max.y - hi.y, r.max.y};
    // Texture coordinates keep the full border even when the drawn border shrank, so the border
    // art is squeezed, not cut off.
    float us[4] = {0, b.x / t->width, 1 - b.z / t->width, 1};
    float vs[4] = {0, b.y / t->height, 1 - b.w / t->height, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !FillCenter) continue;
        Quad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
      }
    return;
  }

  // A completely filled image takes the same path as a simple one.
  if (ImageType != Type::Filled || _fillAmount >= 1) {
    const UiRect uv = DrawUv();
    Quad(out, r.min, r.max, uv.min, uv.max);
    return;
  }
  if (_fillAmount <= 0) return;

  if (Fill == FillMethod::Horizontal || Fill == FillMethod::Vertical) {
    int axis = Fill == FillMethod::Horizontal ? 0 : 1;
    Vec2 p0 = r.min, p1 = r.max, uv0{0, 0}, uv1{1, 1};
    float span = r.max[axis] - r.min[axis];
    // Position and texture coordinate are cut by the same share, so the sprite is revealed, not
    // stretched. From origin 1, a quarter of a rectangle spanning 0 to 200 starts at 150 with
    // coordinate 0.75.
    if (FillOrigin == 1) {
      p0[axis] = r.max[axis] - span * _fillAmount;
      uv0[axis] = 1 - _fillAmount;
    } else {
      p1[axis] = r.min[axis] + span * _fillAmount;
      uv1[axis] = _fillAmount;
    }
    Quad(out, p0, p1, uv0, uv1);
    return;
  }

  // Radial: a fan about the centre through the rectangle's edge, with a vertex at every
  // corner passed so the shape is exact.
  Vec2 c = r.Center();
  Vec2 half = r.Size() * 0.5f;
  const float pi = 3.14159265358979f;
  float startAngle[] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left (counter-clockwise from +x)
  float a0 = startAngle[std::clamp(FillOrigin, 0, 3)];
  float sweep = 2 * pi * _fillAmount * (FillClockwise ? -1.0f : 1.0f);
  // Finds where a ray from the centre leaves the rectangle: the nearer of its crossings with the
  // vertical and horizontal sides. A ray almost parallel to a pair of sides gets a huge distance,
  // so the other pair decides.
  auto edgePoint = [&](float a) {
    Vec2 d{Math::Cos(a), Math::Sin(a)};
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  // The start, the corners passed on the way, the end: at most six angles (fixed arrays, as
  // this runs for every drawn frame).
  float angles[6];
  size_t count = 0;
  angles[count++] = a0;
  float cornerAngles[4];
  for (int k = 0; k < 4; ++k) {
    Vec2 corner{k == 0 || k == 3 ? half.x : -half.x, k < 2 ? half.y : -half.y};
    cornerAngles[k] = Math::Atan2(corner.y, corner.x);
  }
  float between[4];
  size_t passed = 0;
  for (float ca : cornerAngles) {
    // Offset of the corner from the start along the sweep's direction, in [0, 2pi).
    float off = FillClockwise ? a0 - ca : ca - a0;
    // fmod keeps the sign, so negative offsets need a full turn added. Clockwise from the top of a
    // square, the top left corner gives -pi/4, which becomes 7pi/4: the last corner reached.
    off = std::fmod(off, 2 * pi);
    if (off < 0) off += 2 * pi;
    // Corners at the very start or end of the sweep are left out, as those angles are added anyway
    // and would make empty triangles.
    if (off > 1e-6f && off < std::abs(sweep) - 1e-6f) between[passed++] = off;
  }
  // Corners were visited in a fixed order, but the fan needs them in the order the sweep passes
  // them.
  for (size_t k = 1; k < passed; ++k)  // four at most: an insertion sort
    for (size_t j = k; j > 0 && between[j] < between[j - 1]; --j) std::swap(between[j], between[j - 1]);
  for (size_t k = 0; k < passed; ++k) angles[count++] = FillClockwise ? a0 - between[k] : a0 + between[k];
  angles[count++] = a0 + sweep;
  auto uvOf = [&](Vec2 p) { return (p - r.min) / r.Size(); };
  // A quarter of a square, counter-clockwise from the bottom, has three angles: -pi/2, the corner
  // at -pi/4, and 0. That makes two triangles. Their winding follows the fill direction.
  for (size_t k = 0; k + 1 < count; ++k) {
    Vec2 p1 = edgePoint(angles[k]), p2 = edgePoint(angles[k + 1]);
    out.push_back({c, uvOf(c)});
    out.push_back({p1, uvOf(p1)});
    out.push_back({p2, uvOf(p2)});
  }
}

}  // namespace crease
