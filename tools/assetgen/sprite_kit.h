#pragma once
// Shared pieces of the sprite recipes: the palette, the collector that names and encodes
// the pictures, and the shape helpers more than one picture uses.
#include <functional>
#include <string>
#include <vector>

#include "asset_generator.h"
#include "canvas.h"
#include "rng.h"

namespace crease::assetgen {

namespace palette {
inline const Rgba kBlue = Hex(0x4A9BF0);
inline const Rgba kGreen = Hex(0x52C46A);
inline const Rgba kOrange = Hex(0xFF9F40);
inline const Rgba kRed = Hex(0xFF6464);
inline const Rgba kPurple = Hex(0x9D72F2);
inline const Rgba kYellow = Hex(0xFFC93D);
inline const Rgba kPink = Hex(0xFF7EB8);
inline const Rgba kGrey = Hex(0xA9B3C1);
inline const Rgba kInk = Hex(0x3A4258);
inline const Rgba kWhite = Hex(0xFFFFFF);
inline const Rgba kGold = Hex(0xFFC23A);
inline const Rgba kCyan = Hex(0x3FD0F0);
}  // namespace palette

class SpriteSet {
 public:
  explicit SpriteSet(uint64_t seed) : _seed(seed) {}
  uint64_t Seed() const { return _seed; }
  Rng RngFor(const std::string& path) const { return Rng::For(_seed, path); }
  /// `path` is below Sprites/ without extension: "UI/icon_close".
  void Add(const std::string& path, const Canvas& c);
  /// Also writes the nine-slice sidecar {"border":[left,bottom,right,top]} in pixels.
  void AddNineSlice(const std::string& path, const Canvas& c, int left, int bottom, int right, int top);
  /// Also writes the sidecar {"focus":[x,y,r]}: the key element's circle, pixels from the top left.
  void AddWithFocus(const std::string& path, const Canvas& c, double x, double y, double r);
  std::vector<GeneratedFile>& Files() { return _files; }

 private:
  uint64_t _seed;
  std::vector<GeneratedFile> _files;
};

/// The region below the curve y = f(x) (y grows downwards), within `box`.
Shape Below(std::function<double(double)> f, Box box);
/// A soft dark shadow of `s` moved down by `drop`.
void DropShadow(Canvas& c, const Shape& s, double drop, double soft, double alpha);
/// The flat "pressable" look: a darker lip under the face, the face, a faint top sheen.
void RaisedFace(Canvas& c, const Shape& face, Rgba colour, double lip);

void MakeUiSprites(SpriteSet& set);
void MakeThemeSprites(SpriteSet& set);
void MakeAppIcons(SpriteSet& set);
void MakeFeedbackSprites(SpriteSet& set);

}  // namespace crease::assetgen
