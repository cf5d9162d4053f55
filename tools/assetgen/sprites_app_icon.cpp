// The app icon for the installable web build: a sheet of paper with one corner folded
// over, on a blue-violet square. It fills the square (the manifest may mask it) and keeps
// its motif inside the middle 80 %, the safe zone of masked icons.
#include <string>

#include "sprite_kit.h"

namespace crease::assetgen {

void MakeAppIcons(SpriteSet& set) {
  using namespace palette;
  for (int size : {192, 512}) {
    Canvas c(size, size);
    c.SetView(size / 512.0, {0, 0});
    c.FillAll(Linear({0, 0}, {512, 512}, {{0, Hex(0x5AA8F5)}, {1, Hex(0x8C6CF0)}}));
    c.Fill(Circle({256, 256}, 230), Radial({256, 230}, 230, {{0, WithAlpha(kWhite, 0.22)}, {1, WithAlpha(kWhite, 0)}}));
    // The sheet, its top-right corner folded down towards the centre.
    auto S = [](double x, double y) { return Vec2{256 + (x - 256) * 1.15, 256 + (y - 256) * 1.15}; };
    Vec2 a = S(130, 120), b = S(300, 120), d = S(392, 212), e = S(392, 392), f = S(130, 392);
    Shape sheet = Grow(Polygon({a, b, d, e, f}), 11);
    Shape flap = Grow(Polygon({b, S(300, 212), d}), 7);
    c.Fill(Translate(sheet, {0, 14}), Rgba{0.1, 0.1, 0.3, 1}, 0.25, 14);
    c.Fill(sheet, kWhite);
    // A dashed crease and two shapes of colour hint at the picture the folds reveal.
    for (int i = 0; i < 4; ++i) {
      double t0 = 0.06 + i * 0.17, t1 = t0 + 0.09;
      Vec2 p0 = S(150, 372) * (1 - t0) + S(372, 150) * t0, p1 = S(150, 372) * (1 - t1) + S(372, 150) * t1;
      c.Fill(Capsule(p0, p1, 7), Hex(0xB8C4DA));
    }
    c.Fill(Grow(Polygon({S(150, 300), S(222, 372), S(150, 372)}), 4), Hex(0x52C46A));
    c.Fill(Circle(S(205, 200), 34), Hex(0xFF7EB8));
    c.Fill(Translate(flap, {-6, 8}), Rgba{0.1, 0.1, 0.3, 1}, 0.2, 8);
    c.Fill(flap, Linear(S(300, 120), S(346, 166), {{0, Hex(0xFFD36A)}, {1, Hex(0xFFB347)}}));
    set.Add("app_icon_" + std::to_string(size), c);
  }
}

}  // namespace crease::assetgen
