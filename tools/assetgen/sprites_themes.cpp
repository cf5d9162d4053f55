// Theme backgrounds (540 x 960, portrait) and their square icons (256 x 256), drawn from
// the same scene so that an icon shows its background in small. Scenes keep the middle,
// where the puzzle lies, calm and low in contrast; the detail sits above and below it.
#include <cmath>
#include <string>

#include "sprite_kit.h"

namespace crease::assetgen {

namespace {

using namespace palette;

constexpr double kW = 540, kH = 960;
constexpr double kPi = 3.14159265358979323846;

using Scene = void (*)(Canvas&, Rng&);

void Sky(Canvas& c, Stops stops) { c.FillAll(Linear({0, 0}, {0, kH}, std::move(stops))); }

/// Rolling ground: y = base + the sum of a few waves.
Shape Hills(double base, double a1, double f1, double p1, double a2 = 0, double f2 = 1, double p2 = 0) {
  return Below([=](double x) { return base + a1 * std::sin(x / kW * f1 * 2 * kPi + p1) + a2 * std::sin(x / kW * f2 * 2 * kPi + p2); },
               {-10, base - std::fabs(a1) - std::fabs(a2) - 2, kW + 10, kH + 10});
}

Shape Cloud(Vec2 at, double k) {
  return Union({Circle(at + Vec2{-38, 6} * k, 26 * k), Circle(at + Vec2{0, -10} * k, 36 * k), Circle(at + Vec2{38, 4} * k, 28 * k),
                RoundRect(at + Vec2{-64, 0} * k, at + Vec2{66, 32} * k, 16 * k)});
}

void Sparkles(Canvas& c, Rng& rng, int n, Box area, Rgba colour, double rMin, double rMax) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(area.x0, area.x1), rng.Range(area.y0, area.y1)};
    double r = rng.Range(rMin, rMax);
    c.Fill(Star(p, r, r * 0.28, 4, -90), colour, rng.Range(0.5, 1.0));
  }
}

Shape RoundTree(Vec2 foot, double k) {
  return Union({Circle(foot + Vec2{0, -70} * k, 34 * k), Circle(foot + Vec2{-22, -50} * k, 26 * k), Circle(foot + Vec2{22, -48} * k, 27 * k)});
}

Shape Pine(Vec2 foot, double k) {
  return Union({Grow(Polygon({foot + Vec2{0, -120} * k, foot + Vec2{-34, -62} * k, foot + Vec2{34, -62} * k}), 3 * k),
                Grow(Polygon({foot + Vec2{0, -90} * k, foot + Vec2{-44, -20} * k, foot + Vec2{44, -20} * k}), 3 * k)});
}

Shape Leaf(Vec2 at, double len, double deg) {
  Shape body = Intersect(Circle(at + Vec2{0, -len * 0.45}, len * 0.75), Circle(at + Vec2{0, len * 0.45}, len * 0.75));
  return Rotate(body, at, deg);
}

Shape Snowflake(Vec2 at, double r) {
  std::vector<Shape> arms;
  for (int i = 0; i < 6; ++i) {
    double a = i * 60.0;
    arms.push_back(Capsule(at, Polar(at, r, a), r * 0.09));
    Vec2 mid = Polar(at, r * 0.6, a);
    arms.push_back(Capsule(mid, Polar(mid, r * 0.3, a - 40), r * 0.07));
    arms.push_back(Capsule(mid, Polar(mid, r * 0.3, a + 40), r * 0.07));
  }
  return Union(std::move(arms));
}

Shape Flower(Vec2 at, double r) {
  std::vector<Shape> petals;
  for (int i = 0; i < 5; ++i) petals.push_back(Circle(Polar(at, r * 0.62, -90 + i * 72.0), r * 0.48));
  return Union(std::move(petals));
}

void SkyScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x7CC6F7)}, {0.55, Hex(0xBFE6FB)}, {1, Hex(0xE9F7FF)}});
  c.Fill(Circle({420, 150}, 120), Radial({420, 150}, 120, {{0, WithAlpha(Hex(0xFFF6C8), 0.9)}, {1, WithAlpha(Hex(0xFFF6C8), 0)}}));
  c.Fill(Circle({420, 150}, 52), Hex(0xFFF1A8));
  const Vec2 clouds[] = {{120, 150}, {330, 260}, {90, 380}, {450, 460}, {200, 560}};
  for (int i = 0; i < 5; ++i) {
    double k = rng.Range(0.75, 1.2) * (i == 0 ? 1.2 : 1.0);
    c.Fill(Cloud(clouds[i], k), kWhite, i < 2 ? 0.95 : 0.55);
  }
  c.Fill(Hills(800, 26, 1.3, 0.4, 10, 3.1, 1.0), Hex(0xA8DCB0), 0.85);
  c.Fill(Hills(860, 22, 1.1, 2.2, 8, 2.7, 0.3), Hex(0x86CC95));
  c.Fill(Cloud({380, 880}, 1.1), kWhite, 0.9);
}

void SeaScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x8FD8F5)}, {0.42, Hex(0xD8F3FB)}, {0.46, Hex(0x5FC4E6)}, {1, Hex(0x1E7FC0)}});
  c.Fill(Circle({120, 170}, 48), Hex(0xFFF3B0));
  c.Fill(Cloud({380, 130}, 0.8), kWhite, 0.9);
  for (int i = 0; i < 6; ++i) {
    double y = 470 + i * 80;
    double ph = rng.Range(0, 2 * kPi);
    Shape crest = Subtract(Hills(y, 6, 5, ph), Hills(y + 5, 6, 5, ph));
    c.Fill(crest, kWhite, 0.35 - i * 0.03);
  }
  // A small sailboat on the horizon.
  c.Fill(Polygon({{400, 400}, {470, 400}, {458, 418}, {412, 418}}), Hex(0xE86A5A));
  c.Fill(Polygon({{432, 300}, {432, 394}, {382, 394}}), kWhite);
  c.Fill(Polygon({{438, 320}, {438, 394}, {470, 394}}), Hex(0xF4F4F4));
  for (int i = 0; i < 14; ++i) {
    Vec2 p{rng.Range(30, 510), rng.Range(760, 940)};
    c.Fill(Ring(p, rng.Range(5, 12), 1.8), kWhite, 0.45);
  }
}

void ForestScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xCDEFD6)}, {0.6, Hex(0xEAF8E6)}, {1, Hex(0xF4FBEF)}});
  c.Fill(Circle({400, 140}, 44), Hex(0xFFF6CF));
  c.Fill(Hills(300, 30, 1.4, 0.3), Hex(0xB6E0B8), 0.7);
  for (int i = 0; i < 7; ++i) c.Fill(Pine({40.0 + i * 80 + rng.Range(-12, 12), 330}, rng.Range(0.65, 0.9)), Hex(0x8FCB98), 0.75);
  c.Fill(Hills(780, 24, 1.2, 1.3), Hex(0x8ED39A));
  for (int i = 0; i < 5; ++i) {
    Vec2 foot{60.0 + i * 105 + rng.Range(-15, 15), 820 + rng.Range(-10, 10)};
    if (i % 2 == 0) {
      c.Fill(Rect(foot + Vec2{-7, -30}, foot + Vec2{7, 4}), Hex(0x9C6B4A));
      c.Fill(RoundTree(foot, 1.0), Hex(0x4FAF62));
    } else {
      c.Fill(Rect(foot + Vec2{-6, -22}, foot + Vec2{6, 4}), Hex(0x8A5D40));
      c.Fill(Pine(foot, 0.95), Hex(0x3F9A55));
    }
  }
  c.Fill(Hills(880, 14, 1.6, 0.2), Hex(0x6CBF7B));
  for (int i = 0; i < 10; ++i) c.Fill(Flower({rng.Range(20, 520), rng.Range(905, 945)}, 7), kWhite, 0.9);
}

void DesertScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xFFD6A0)}, {0.5, Hex(0xFFE9C9)}, {1, Hex(0xFFF2DE)}});
  c.Fill(Circle({380, 220}, 150), Radial({380, 220}, 150, {{0, WithAlpha(Hex(0xFFF4D0), 0.9)}, {1, WithAlpha(Hex(0xFFF4D0), 0)}}));
  c.Fill(Circle({380, 220}, 70), Hex(0xFFB766), 0.9);
  c.Fill(Hills(720, 40, 0.9, 0.6), Hex(0xF6C88E));
  c.Fill(Hills(800, 30, 1.3, 2.5), Hex(0xEDB174));
  // Cacti.
  for (Vec2 foot : {Vec2{110, 800}, Vec2{440, 840}}) {
    double k = foot.x < 200 ? 1.0 : 0.8;
    Rgba green = Hex(0x6BAF6E);
    c.Fill(Union({Capsule(foot + Vec2{0, -110} * k, foot, 16 * k), Capsule(foot + Vec2{-34, -80} * k, foot + Vec2{-34, -50} * k, 10 * k),
                  Capsule(foot + Vec2{-34, -50} * k, foot + Vec2{0, -50} * k, 10 * k),
                  Capsule(foot + Vec2{32, -96} * k, foot + Vec2{32, -66} * k, 9 * k), Capsule(foot + Vec2{32, -66} * k, foot + Vec2{0, -66} * k, 9 * k)}),
           green);
  }
  c.Fill(Hills(880, 18, 1.1, 4.0), Hex(0xE29E62));
  for (int i = 0; i < 3; ++i) c.Fill(Cloud({rng.Range(60, 480), 90.0 + i * 110}, 0.55), kWhite, 0.6);
}

void NightScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x1B2450)}, {0.6, Hex(0x34407A)}, {1, Hex(0x4C5A96)}});
  for (int i = 0; i < 70; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(0, 700)}, rng.Range(0.8, 2.2)), kWhite, rng.Range(0.4, 0.9));
  Sparkles(c, rng, 8, {20, 20, 520, 600}, Hex(0xFFF4C4), 6, 11);
  c.Fill(Circle({400, 170}, 100), Radial({400, 170}, 100, {{0, WithAlpha(Hex(0xFFF3C4), 0.35)}, {1, WithAlpha(Hex(0xFFF3C4), 0)}}));
  c.Fill(Subtract(Circle({400, 170}, 56), Circle({426, 150}, 50)), Hex(0xFFF0B5));
  c.Fill(Hills(800, 30, 1.1, 0.8), Hex(0x2A3468));
  c.Fill(Hills(870, 20, 1.5, 2.6), Hex(0x212A57));
  for (int i = 0; i < 4; ++i) {
    Vec2 w{70.0 + i * 130, 880 + rng.Range(-8, 8)};
    c.Fill(Pine(w, 0.7), Hex(0x1A2148));
  }
}

void CandyScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xFFC6E0)}, {0.5, Hex(0xFBDDF0)}, {1, Hex(0xE9DDFF)}});
  for (int i = 0; i < 4; ++i) c.Fill(Cloud({rng.Range(60, 480), 100.0 + i * 140}, rng.Range(0.6, 0.9)), Hex(0xFFF0F7), 0.85);
  // Lollipops.
  const Vec2 pops[] = {{110, 770}, {430, 730}, {300, 840}};
  const Rgba swirls[] = {kPink, kPurple, Hex(0x5ED0C8)};
  for (int i = 0; i < 3; ++i) {
    Vec2 p = pops[i];
    c.Fill(Capsule(p, p + Vec2{0, 200}, 6), kWhite);
    c.Fill(Circle(p, 52), kWhite);
    for (int k = 0; k < 3; ++k) c.Fill(Arc(p, 14.0 + k * 14, 5, -90 + k * 70, 150 + k * 70), swirls[i]);
  }
  const Rgba sprinkles[] = {kYellow, kBlue, kGreen, kRed, kPurple};
  for (int i = 0; i < 30; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(20, 940)};
    if (p.y > 330 && p.y < 640) continue;
    double a = rng.Range(0, 180);
    c.Fill(Capsule(Polar(p, 7, a), Polar(p, 7, a + 180), 3), sprinkles[i % 5], 0.8);
  }
  c.Fill(Hills(900, 14, 3.0, 0.4), Hex(0xFFFFFF), 0.8);
}

void AutumnScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xBFDCE8)}, {0.6, Hex(0xF3E6D6)}, {1, Hex(0xF8EEDF)}});
  c.Fill(Circle({130, 160}, 50), Hex(0xFFF3D6));
  c.Fill(Hills(760, 28, 1.1, 0.9), Hex(0xE8A866));
  const Rgba canopies[] = {Hex(0xE8743B), Hex(0xF2A33A), Hex(0xD0553A), Hex(0xF0B84A)};
  for (int i = 0; i < 4; ++i) {
    Vec2 foot{80.0 + i * 130 + rng.Range(-10, 10), 820 + rng.Range(-12, 12)};
    c.Fill(Rect(foot + Vec2{-7, -34}, foot + Vec2{7, 6}), Hex(0x8A5A3C));
    c.Fill(RoundTree(foot, 1.05), canopies[i]);
  }
  c.Fill(Hills(880, 16, 1.7, 3.3), Hex(0xC9854E));
  const Rgba leaves[] = {Hex(0xE8743B), Hex(0xF2A33A), Hex(0xD0553A), Hex(0xC98B2E)};
  for (int i = 0; i < 22; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(30, 720)};
    if (p.y > 340 && p.y < 620 && i % 3 != 0) continue;
    c.Fill(Leaf(p, rng.Range(10, 16), rng.Range(0, 180)), leaves[i % 4], 0.85);
  }
}

void SnowScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xBFD9F2)}, {0.6, Hex(0xE3EEF9)}, {1, Hex(0xF5F9FD)}});
  for (int i = 0; i < 14; ++i) {
    Vec2 p{rng.Range(20, 520), rng.Range(30, 720)};
    c.Fill(Snowflake(p, rng.Range(8, 18)), kWhite, rng.Range(0.6, 0.95));
  }
  c.Fill(Hills(760, 30, 1.0, 0.2), Hex(0xDDEAF6));
  for (int i = 0; i < 5; ++i) {
    Vec2 foot{50.0 + i * 110 + rng.Range(-12, 12), 810 + rng.Range(-8, 8)};
    double k = rng.Range(0.75, 1.0);
    c.Fill(Pine(foot, k), Hex(0x5E9C8E));
    c.Fill(Grow(Polygon({foot + Vec2{0, -120} * k, foot + Vec2{-16, -92} * k, foot + Vec2{16, -92} * k}), 2), kWhite);
  }
  c.Fill(Hills(860, 16, 1.4, 1.8), kWhite);
  for (int i = 0; i < 40; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(0, kH)}, rng.Range(1.5, 3.5)), kWhite, 0.8);
}

void SpaceScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x120F2E)}, {0.5, Hex(0x241A4D)}, {1, Hex(0x36265F)}});
  c.Fill(Circle({120, 700}, 260), Radial({120, 700}, 260, {{0, WithAlpha(Hex(0xB96BD8), 0.35)}, {1, WithAlpha(Hex(0xB96BD8), 0)}}));
  c.Fill(Circle({440, 260}, 220), Radial({440, 260}, 220, {{0, WithAlpha(Hex(0x4F8BE0), 0.3)}, {1, WithAlpha(Hex(0x4F8BE0), 0)}}));
  for (int i = 0; i < 90; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(0, kH)}, rng.Range(0.7, 2.0)), kWhite, rng.Range(0.35, 0.9));
  Sparkles(c, rng, 10, {10, 10, 530, 950}, kWhite, 5, 10);
  // A ringed planet and a small moon.
  Vec2 p{400, 180};
  Shape ring = Rotate(Subtract(Ellipse(p, {105, 26}), Ellipse(p, {84, 16})), p, -18);
  c.Fill(Intersect(ring, Rotate(Rect({200, 0}, {600, 180}), p, -18)), Hex(0xF2C6A0));
  c.Fill(Circle(p, 58), Linear({360, 130}, {440, 230}, {{0, Hex(0xF7A86B)}, {1, Hex(0xD9705A)}}));
  c.Fill(Intersect(ring, Rotate(Rect({200, 180}, {600, 400}), p, -18)), Hex(0xF2C6A0));
  c.Fill(Circle({110, 840}, 34), Hex(0x8FA3C9));
  c.Fill(Circle({100, 830}, 7), Hex(0x7689B0));
  c.Fill(Circle({124, 852}, 5), Hex(0x7689B0));
}

void SunsetScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x6A5AB8)}, {0.3, Hex(0xE07AA8)}, {0.56, Hex(0xFFB37A)}, {0.6, Hex(0xF39A7C)}, {1, Hex(0x7A5B9E)}});
  Shape sun = Intersect(Circle({270, 576}, 110), Rect({0, 0}, {kW, 576}));
  c.Fill(Circle({270, 560}, 200), Radial({270, 560}, 200, {{0, WithAlpha(Hex(0xFFE3A0), 0.5)}, {1, WithAlpha(Hex(0xFFE3A0), 0)}}));
  c.Fill(sun, Hex(0xFFE08F));
  for (int i = 0; i < 7; ++i) {
    double y = 600 + i * 26, w = 100 - i * 11;
    c.Fill(Capsule({270 - w, y}, {270 + w, y}, 3.5), Hex(0xFFE08F), 0.6 - i * 0.06);
  }
  for (int i = 0; i < 4; ++i) {
    Vec2 b{rng.Range(60, 480), rng.Range(120, 330)};
    double k = rng.Range(0.7, 1.1);
    c.Fill(Union(Arc(b + Vec2{-10, 8} * k, 11 * k, 2, 200, 320), Arc(b + Vec2{10, 8} * k, 11 * k, 2, 220, 340)), Hex(0x4A3A70), 0.8);
  }
  c.Fill(Hills(900, 14, 1.2, 0.4), Hex(0x5B4685));
}

void MeadowScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xA6DDF7)}, {0.55, Hex(0xDDF2FA)}, {1, Hex(0xEFF9F2)}});
  c.Fill(Cloud({140, 160}, 0.9), kWhite, 0.9);
  c.Fill(Cloud({420, 290}, 0.7), kWhite, 0.8);
  c.Fill(Hills(740, 40, 0.8, 1.6), Hex(0xB9E59A));
  c.Fill(Hills(820, 30, 1.2, 0.3), Hex(0x95D67A));
  const Rgba petals[] = {kPink, kYellow, kWhite, Hex(0xB99CFF), kRed};
  for (int i = 0; i < 26; ++i) {
    Vec2 p{rng.Range(15, 525), rng.Range(830, 945)};
    double r = rng.Range(7, 12);
    c.Fill(Capsule(p, p + Vec2{0, 18}, 1.6), Hex(0x4F9F4A));
    c.Fill(Flower(p, r), petals[i % 5]);
    c.Fill(Circle(p, r * 0.35), kYellow);
  }
  // Two butterflies.
  for (Vec2 b : {Vec2{100, 640}, Vec2{450, 700}}) {
    c.Fill(Union({Rotate(Ellipse(b + Vec2{-9, -4}, {9, 12}), b, -25), Rotate(Ellipse(b + Vec2{9, -4}, {9, 12}), b, 25),
                  Ellipse(b + Vec2{-6, 8}, {6, 7}), Ellipse(b + Vec2{6, 8}, {6, 7})}),
           kOrange, 0.9);
    c.Fill(Capsule(b + Vec2{0, -8}, b + Vec2{0, 12}, 2), kInk, 0.8);
  }
}

void BubbleScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xC9B8F5)}, {0.5, Hex(0xE3D9FB)}, {1, Hex(0xF6EEFF)}});
  for (int i = 0; i < 26; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(10, 950)};
    double r = rng.Range(10, 46);
    if (p.y > 340 && p.y < 620) r *= 0.5;
    c.Fill(Circle(p, r), kWhite, 0.18);
    c.Fill(Ring(p, r, 2.2), kWhite, 0.7);
    c.Fill(Arc(p, r * 0.65, r * 0.08 + 1, 200, 250), kWhite, 0.9);
  }
  c.Fill(Hills(910, 18, 1.0, 1.0), Hex(0xB7A2EE), 0.7);
}

struct Theme {
  const char* name;
  Scene scene;
  double iconTop;  // the design y where the square icon's view starts
};

const Theme kThemes[] = {
    {"sky", SkyScene, 40},       {"sea", SeaScene, 230},      {"forest", ForestScene, 420},   {"desert", DesertScene, 380},
    {"night", NightScene, 60},   {"candy", CandyScene, 420},  {"autumn", AutumnScene, 380},   {"snow", SnowScene, 380},
    {"space", SpaceScene, 40},   {"sunset", SunsetScene, 260}, {"meadow", MeadowScene, 420},  {"bubbles", BubbleScene, 0},
};

}  // namespace

void MakeThemeSprites(SpriteSet& set) {
  for (const Theme& t : kThemes) {
    {
      Canvas c(static_cast<int>(kW), static_cast<int>(kH));
      Rng rng = set.RngFor(std::string("Themes/") + t.name);
      t.scene(c, rng);
      set.Add(std::string("Themes/bg_") + t.name, c);
    }
    {
      constexpr int size = 256;
      Canvas c(size, size);
      double scale = size / kW;
      c.SetView(scale, {0, -t.iconTop * scale});
      Rng rng = set.RngFor(std::string("Themes/") + t.name);
      t.scene(c, rng);
      c.SetView(1.0, {0, 0});
      c.Clip(RoundRect({0, 0}, {size, size}, 40));
      set.Add(std::string("Themes/icon_") + t.name, c);
    }
  }
}

}  // namespace crease::assetgen
