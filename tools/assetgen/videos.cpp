// Promotion clips: each lasts 2.4 s at 10 frames a second and ends where it began, so the
// card can loop it; drawn at the size of the card's picture (250 x 200) with the flat kit of
// the interface (flat faces, gradients only from top to bottom), so its frames stay small.
//   PromoPaperGarden  a garden picture whose right half folds over and back
//   PromoGemRush      gems dropping one after another into an open chest
//   PromoStarFold     a paper star turning over under a twinkling night sky
#include "videos.h"

#include <cmath>
#include <cstdio>

#include "sprite_kit.h"

namespace crease::assetgen {

namespace {

using namespace palette;

constexpr int kW = 250, kH = 200;
constexpr int kFrames = 24;
constexpr int kFrameRate = 10;
constexpr double kPi = 3.14159265358979323846;

double Smooth(double t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

// Reads back a drawn picture, so a part of it can be painted squeezed (a flap seen turning).
class Picture {
 public:
  explicit Picture(const Canvas& c) : _w(c.Width()), _h(c.Height()), _px(c.Rgba8()) {}
  Rgba At(double x, double y) const {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    ix = ix < 0 ? 0 : (ix >= _w ? _w - 1 : ix);
    iy = iy < 0 ? 0 : (iy >= _h ? _h - 1 : iy);
    const uint8_t* p = &_px[(static_cast<size_t>(iy) * _w + ix) * 4];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
  }

 private:
  int _w, _h;
  std::vector<uint8_t> _px;
};

void Garden(Canvas& c) {
  c.FillAll(Linear({0, 0}, {0, kH}, {{0, Hex(0x8FD3FA)}, {1, Hex(0xE3F5FF)}}));
  c.Fill(Circle({190, 52}, 24), Hex(0xFFE38A));
  c.Fill(Below([](double x) { return 128 + 10 * std::sin(x / 40.0); }, {-2, 110, kW + 2, kH + 2}), Hex(0x7ACB6A));
  c.Fill(Below([](double x) { return 156 + 8 * std::sin(x / 27.0 + 1.3); }, {-2, 140, kW + 2, kH + 2}), Hex(0x52B45C));
  const Vec2 flowers[] = {{34, 166}, {80, 178}, {150, 170}, {206, 182}, {232, 160}};
  const Rgba colours[] = {kPink, kYellow, kRed, kPurple, kOrange};
  for (int i = 0; i < 5; ++i) {
    std::vector<Shape> petals;
    for (int k = 0; k < 5; ++k) petals.push_back(Circle(Polar(flowers[i], 5.5, -90 + k * 72.0), 4.5));
    c.Fill(Union(std::move(petals)), colours[i]);
    c.Fill(Circle(flowers[i], 3), kWhite);
  }
}

// The back of the right half: a dusk picture that reads the right way once the half lies
// folded over the left one (drawn where it then lies, x from 0 to the hinge).
void GardenAtDusk(Canvas& c) {
  c.FillAll(Linear({0, 0}, {0, kH}, {{0, Hex(0xF7A26B)}, {1, Hex(0xFFD9A8)}}));
  c.Fill(Circle({40, 70}, 20), Hex(0xFFF1C2));
  c.Fill(Below([](double x) { return 140 + 8 * std::sin(x / 30.0 + 0.5); }, {-2, 120, kW + 2, kH + 2}), Hex(0x8E6BB8));
  const Shape house = Union(Rect({62, 112}, {104, 150}), Polygon({{56, 114}, {83, 90}, {110, 114}}));
  c.Fill(house, Hex(0x5B4A86));
  c.Fill(Rect({76, 124}, {88, 136}), kYellow);
}

// The right half turns over its hinge in the middle: 0 flat, 180 lying on the left half.
void PaperGardenFrame(Canvas& c, const Picture& picture, const Picture& back, double angleDeg) {
  Garden(c);
  const double hinge = kW / 2.0, half = kW / 2.0;
  const double k = std::cos(angleDeg * kPi / 180.0);
  if (angleDeg > 0) {
    // Where the flap lay, the paper under it shows.
    c.Fill(Rect({hinge, 0}, {static_cast<double>(kW), static_cast<double>(kH)}), Hex(0xF4EEE2));
    if (k > 0.001) {
      const double shade = (1 - k) * 0.35;
      Paint front = [&picture, hinge, k, shade](Vec2 p) { return Shade(picture.At(hinge + (p.x - hinge) / k, p.y), -shade); };
      c.Fill(Rect({hinge, 0}, {hinge + half * k, static_cast<double>(kH)}), front);
    } else if (k < -0.001) {
      const double shade = (1 + k) * 0.3, w = -k;
      Paint backside = [&back, hinge, w, shade](Vec2 p) { return Shade(back.At(hinge - (hinge - p.x) / w, p.y), -shade); };
      c.Fill(Rect({hinge - half * w, 0}, {hinge, static_cast<double>(kH)}), backside);
    }
  }
  c.Fill(Rect({hinge - 1, 0}, {hinge + 1, static_cast<double>(kH)}), Hex(0x6B5646), 0.6);
}

void PaperGarden(std::vector<Canvas>& frames) {
  Canvas flat(kW, kH), dusk(kW, kH);
  Garden(flat);
  GardenAtDusk(dusk);
  const Picture picture(flat), back(dusk);
  for (int f = 0; f < kFrames; ++f) {
    // Flat, folding over, held, back again.
    double angle = 0;
    if (f >= 4 && f < 12) angle = 180 * Smooth((f - 3) / 8.0);
    else if (f >= 12 && f < 16) angle = 180;
    else if (f >= 16) angle = 180 * (1 - Smooth((f - 15) / 8.0));
    Canvas c(kW, kH);
    PaperGardenFrame(c, picture, back, angle);
    frames.push_back(std::move(c));
  }
}

Shape Gem(Vec2 at, double r) {
  return Polygon({at + Vec2{-r, -0.35 * r}, at + Vec2{-0.55 * r, -r}, at + Vec2{0.55 * r, -r}, at + Vec2{r, -0.35 * r},
                  at + Vec2{0, r}});
}

void GemRush(std::vector<Canvas>& frames, Rng& rng) {
  Vec2 stars[14];
  for (Vec2& s : stars) s = {rng.Range(8, kW - 8), rng.Range(8, 110)};
  const Rgba gemColours[] = {kCyan, kPink, kGreen, kYellow};
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(kW, kH);
    c.FillAll(Linear({0, 0}, {0, kH}, {{0, Hex(0x3B2A6B)}, {1, Hex(0x6A4BB5)}}));
    for (const Vec2& s : stars) c.Fill(Star(s, 3.5, 1.1, 4, -90), kWhite, 0.55);
    // The chest: a box with its lid thrown back.
    const Shape box = RoundRect({80, 140}, {170, 190}, 8);
    c.Fill(RoundRect({78, 118}, {172, 134}, 6), Shade(kOrange, -0.35));
    RaisedFace(c, box, kOrange, 4);
    c.Fill(Rect({80, 150}, {170, 156}), Shade(kOrange, -0.3));
    // Four gems drop in turn; each one that lands makes the chest glow for a moment.
    double glow = 0;
    for (int g = 0; g < 4; ++g) {
      const double t = (f - g * 6) / 6.0;  // 0 .. 1 while this gem falls
      if (t < 0 || t >= 1) {
        if (t >= 1 && t < 1.5) glow = std::max(glow, 1.5 - t);
        continue;
      }
      const double x = 104 + g * 14, y = -12 + (150 - -12) * t * t;
      c.Fill(Gem({x, y}, 11), gemColours[g]);
      c.Fill(Gem({x - 2, y - 3}, 4), kWhite, 0.6);
    }
    // The gems that have landed peek out of the chest.
    for (int g = 0; g < 4; ++g)
      if (f >= g * 6 + 6) c.Fill(Gem({98 + g * 18.0, 138}, 9), gemColours[g]);
    if (glow > 0) c.Fill(Ellipse({125, 140}, {60, 20}), WithAlpha(kGold, 0.8), glow, 8);
    frames.push_back(std::move(c));
  }
}

void StarFold(std::vector<Canvas>& frames, Rng& rng) {
  struct Twinkle {
    Vec2 at;
    double r, phase;
  } sky[22];
  for (Twinkle& s : sky) s = {{rng.Range(6, kW - 6), rng.Range(6, kH - 6)}, rng.Range(1.5, 3.5), rng.Range(0, 2 * kPi)};
  for (int f = 0; f < kFrames; ++f) {
    const double u = static_cast<double>(f) / kFrames;  // one full cycle per loop
    Canvas c(kW, kH);
    c.FillAll(Linear({0, 0}, {0, kH}, {{0, Hex(0x10183A)}, {1, Hex(0x26346B)}}));
    for (const Twinkle& s : sky) {
      const double a = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(2 * kPi * u * 2 + s.phase));
      c.Fill(Circle(s.at, s.r * 0.5), kWhite, a);
    }
    c.Fill(Circle({210, 40}, 18), Hex(0xF4F1D8));
    c.Fill(Circle({202, 34}, 16), Hex(0x10183A));
    // The paper star turns over about its upright axis: its width follows the cosine, and
    // its back (white paper) shows while it faces away.
    const double k = std::cos(2 * kPi * u);
    const Vec2 m{125, 108};
    Shape star = Star(m, 56, 24, 5, -90, 3);
    const double w = std::fabs(k) < 0.04 ? 0.04 : std::fabs(k);
    Shape turned{[sdf = star.sdf, m, w](Vec2 p) { return sdf({m.x + (p.x - m.x) / w, p.y}) * w; },
                 {m.x - 57 * w, m.y - 57, m.x + 57 * w, m.y + 57}};
    DropShadow(c, turned, 4, 4, 0.35);
    c.Fill(turned, k >= 0 ? kGold : Hex(0xFBF7EF));
    c.Fill(Rect({m.x - 0.8, m.y - 50}, {m.x + 0.8, m.y + 40}), k >= 0 ? Shade(kGold, -0.3) : Hex(0xC9C2B3), 0.7);
    frames.push_back(std::move(c));
  }
}

struct Clip {
  const char* name;
  void (*make)(std::vector<Canvas>&, Rng&);
};

void MakePaperGarden(std::vector<Canvas>& frames, Rng&) { PaperGarden(frames); }

const Clip kClips[] = {{"PromoPaperGarden", MakePaperGarden}, {"PromoGemRush", GemRush}, {"PromoStarFold", StarFold}};

}  // namespace

std::vector<std::string> PromoClipPaths() {
  std::vector<std::string> out;
  for (const Clip& clip : kClips) out.push_back(std::string("Videos/") + clip.name);
  return out;
}

std::vector<GeneratedFile> MakePromoClips(uint64_t seed) {
  std::vector<GeneratedFile> out;
  for (const Clip& clip : kClips) {
    const std::string folder = std::string("Videos/") + clip.name;
    Rng rng = Rng::For(seed, folder);
    std::vector<Canvas> frames;
    clip.make(frames, rng);
    for (size_t i = 0; i < frames.size(); ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "%04zu", i + 1);
      out.push_back({folder + "/" + name + ".png", frames[i].EncodePng()});
    }
    out.push_back({folder + ".json", "{\"FrameRate\": " + std::to_string(kFrameRate) + ", \"Folder\": \"" + folder + "\"}\n"});
  }
  return out;
}

}  // namespace crease::assetgen
