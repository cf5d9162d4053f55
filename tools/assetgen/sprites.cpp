/*
 * Gathers the game's pictures in memory as encoded PNG files, some followed by a JSON sidecar of
 * the same path, and holds drawing helpers. The recipes append to one shared SpriteSet, so the
 * order of the calls in MakeSprites is the order of the files returned.
 */
#include "sprites.h"

#include <cmath>

#include "sprite_kit.h"

namespace crease::assetgen {

void SpriteSet::Add(const std::string& path, const Canvas& c) { _files.push_back({"Sprites/" + path + ".png", c.EncodePng()}); }

void SpriteSet::AddNineSlice(const std::string& path, const Canvas& c, int left, int bottom, int right, int top) {
  Add(path, c);
  _files.push_back({"Sprites/" + path + ".json", "{\"border\":[" + std::to_string(left) + "," + std::to_string(bottom) + "," +
                                                     std::to_string(right) + "," + std::to_string(top) + "]}\n"});
}

void SpriteSet::AddWithFocus(const std::string& path, const Canvas& c, double x, double y, double r) {
  Add(path, c);
  auto n = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
  _files.push_back({"Sprites/" + path + ".json", "{\"focus\":[" + n(x) + "," + n(y) + "," + n(r) + "]}\n"});
}

Shape Below(std::function<double(double)> f, Box box) {
  // Negative below the curve, positive above. The division turns the vertical gap into an
  // approximate distance to the curve: at slope 1 a gap of 10 gives about 7.1.
  return {[f = std::move(f)](Vec2 p) {
            constexpr double h = 0.5;
            double slope = (f(p.x + h) - f(p.x - h)) / (2 * h);
            return (f(p.x) - p.y) / std::sqrt(1.0 + slope * slope);
          },
          box};
}

void DropShadow(Canvas& c, const Shape& s, double drop, double soft, double alpha) {
  c.Fill(Translate(s, {0, drop}), Rgba{0.10, 0.12, 0.22, 1}, alpha, soft);
}

void RaisedFace(Canvas& c, const Shape& face, Rgba colour, double lip) {
  c.Fill(Translate(face, {0, lip}), Shade(colour, -0.28));
  c.Fill(face, colour);
  // A sheen on the upper part of the face, kept inside it.
  Box b = face.box;
  double h = b.y1 - b.y0;
  // The inset never drops under 1.5: a lip of 5 gives 1.75, while a lip of 4 works out at 1.4 and
  // gets 1.5.
  Shape upper = Intersect(Grow(face, -std::max(1.5, lip * 0.35)), Rect({b.x0 - 1, b.y0 - 1}, {b.x1 + 1, b.y0 + h * 0.45}));
  c.Fill(upper, Linear({0, b.y0}, {0, b.y0 + h * 0.45}, {{0, WithAlpha(palette::kWhite, 0.28)}, {1, WithAlpha(palette::kWhite, 0.0)}}));
}

std::vector<GeneratedFile> MakeSprites(uint64_t seed) {
  SpriteSet set(seed);
  MakeUiSprites(set);
  MakeThemeSprites(set);
  MakeAppIcons(set);
  MakeFeedbackSprites(set);
  // Files() returns a reference, so without the move the whole list would be copied.
  return std::move(set.Files());
}

}  // namespace crease::assetgen
