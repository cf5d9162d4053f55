#include "level_art.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "sprite_kit.h"

namespace crease::levelgen {
namespace {

using namespace assetgen;
using assetgen::Vec2;
using assetgen::palette::kWhite;

constexpr double kPi = 3.14159265358979323846;
// Design units: the base square is 100 x 100, y down.
constexpr double S = 100;

Rgba Pick(Rng& rng, std::initializer_list<uint32_t> colours) {
  int i = rng.Int(0, static_cast<int>(colours.size()) - 1);
  return Hex(*(colours.begin() + i));
}

void SkyGround(Canvas& c, Rgba top, Rgba bottom) { c.FillAll(Linear({0, 0}, {0, S}, {{0, top}, {1, bottom}})); }

Shape Heart(Vec2 at, double r) {
  return Union({Circle(at + Vec2{-r * 0.5, 0}, r * 0.55), Circle(at + Vec2{r * 0.5, 0}, r * 0.55),
                Polygon({at + Vec2{-r * 1.02, r * 0.18}, at + Vec2{r * 1.02, r * 0.18}, at + Vec2{0, r * 1.25}})});
}

void SunHills(Canvas& c, Rng& rng) {
  SkyGround(c, Pick(rng, {0x8FD3FF, 0xFFC9A0, 0xB9E8FF}), Hex(0xFFF4DA));
  c.Fill(Circle({rng.Range(25, 75), rng.Range(22, 34)}, 13), Pick(rng, {0xFFC93D, 0xFF9F40, 0xFFE066}));
  c.Fill(Ellipse({20, 92}, {55, 32}), Pick(rng, {0x52C46A, 0x7BCB5C}));
  c.Fill(Ellipse({82, 98}, {50, 34}), Pick(rng, {0x3FA65A, 0x5DB075}));
  c.Fill(Circle({30, 70}, 3), kWhite);
  c.Fill(Circle({70, 76}, 3), Hex(0xFF7EB8));
}

void House(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xA8DCFF), Hex(0xE6F6FF));
  c.Fill(Rect({0, 78}, {S, S}), Pick(rng, {0x7BCB5C, 0x95D06E}));
  Rgba wall = Pick(rng, {0xFFE3B3, 0xFFD1DC, 0xDDE8FF});
  c.Fill(Rect({24, 46}, {76, 84}), wall);
  c.Fill(Polygon({{18, 48}, {50, 18}, {82, 48}}), Pick(rng, {0xE0594F, 0x9D72F2, 0x4A9BF0}));
  c.Fill(RoundRect({44, 62}, {58, 84}, 2), Hex(0x8A5A3C));
  c.Fill(Rect({29, 54}, {39, 64}), Hex(0x7FD4FF));
  c.Fill(Rect({63, 54}, {73, 64}), Hex(0x7FD4FF));
  c.Fill(Circle({82, 18}, 9), Hex(0xFFD84D));
}

void Tree(Canvas& c, Rng& rng) {
  SkyGround(c, Pick(rng, {0xD9F2FF, 0xFFF0D0}), Hex(0xFFFFFF));
  c.Fill(Rect({0, 84}, {S, S}), Hex(0x9BD46A));
  c.Fill(RoundRect({44, 50}, {56, 88}, 2), Hex(0x8A5A3C));
  Rgba leaf = Pick(rng, {0x3FA65A, 0xF0A030, 0xE0594F});
  c.Fill(Union({Circle({50, 34}, 22), Circle({32, 48}, 16), Circle({68, 48}, 16)}), leaf);
  for (int i = 0; i < 5; ++i) c.Fill(Circle({rng.Range(30, 70), rng.Range(25, 55)}, 3), Hex(0xFF6464));
}

void Flower(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xFFF3C4, 0xE8F8E0, 0xF0E6FF})));
  c.Fill(Capsule({50, 52}, {50, 96}, 3), Hex(0x52C46A));
  c.Fill(Rotate(Ellipse({60, 78}, {12, 5}), {60, 78}, -30), Hex(0x52C46A));
  c.Fill(Rotate(Ellipse({40, 84}, {12, 5}), {40, 84}, 30), Hex(0x52C46A));
  Rgba petal = Pick(rng, {0xFF7EB8, 0xFF6464, 0x9D72F2, 0x4A9BF0});
  const int n = rng.Int(5, 8);
  for (int i = 0; i < n; ++i) c.Fill(Circle(Polar({50, 38}, 15, i * 360.0 / n), 10), petal);
  c.Fill(Circle({50, 38}, 9), Hex(0xFFC93D));
}

void Fish(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0x7FD4FF), Hex(0x2F7FC8));
  Rgba body = Pick(rng, {0xFF9F40, 0xFFC93D, 0xFF6464});
  c.Fill(Polygon({{70, 50}, {92, 34}, {92, 66}}), Shade(body, -0.15));
  c.Fill(Ellipse({48, 50}, {28, 17}), body);
  c.Fill(Circle({32, 46}, 4), kWhite);
  c.Fill(Circle({31, 46}, 2), Hex(0x3A4258));
  for (int i = 0; i < 4; ++i) c.Fill(Ring({rng.Range(10, 40), rng.Range(10, 30)}, rng.Range(2, 4), 0.8), kWhite);
  c.Fill(Rect({0, 90}, {S, S}), Hex(0xF2D98C));
}

void Boat(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xFFD7A8), Hex(0xFFF1DE));
  c.Fill(Circle({78, 24}, 10), Hex(0xFF9F40));
  c.Fill(Rect({0, 68}, {S, S}), Hex(0x3FA0E0));
  c.Fill(Polygon({{20, 66}, {80, 66}, {70, 78}, {30, 78}}), Hex(0x8A5A3C));
  c.Fill(Rect({49, 22}, {52, 66}), Hex(0x5A3A28));
  c.Fill(Polygon({{53, 24}, {53, 62}, {78, 62}}), Pick(rng, {0xFFFFFF, 0xFFE066}));
  c.Fill(Polygon({{48, 30}, {48, 62}, {28, 62}}), Pick(rng, {0xFF6464, 0x4A9BF0}));
  for (int i = 0; i < 3; ++i) c.Fill(Capsule({10.0 + i * 30, 86}, {22.0 + i * 30, 86}, 1), kWhite, 0.7);
}

void Mountains(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0x1E2A5A), Hex(0x5A4E9A));
  for (int i = 0; i < 12; ++i) c.Fill(Circle({rng.Range(2, 98), rng.Range(2, 45)}, rng.Range(0.6, 1.4)), kWhite);
  c.Fill(Subtract(Circle({74, 22}, 10), Circle({79, 18}, 9)), Hex(0xFFF1A8));
  c.Fill(Polygon({{-5, S}, {32, 40}, {70, S}}), Hex(0x3E4A7A));
  c.Fill(Polygon({{30, S}, {68, 34}, {105, S}}), Hex(0x56608F));
  c.Fill(Polygon({{32, 40}, {25, 51}, {39, 51}}), kWhite);
  c.Fill(Polygon({{68, 34}, {60, 46}, {76, 46}}), kWhite);
}

void Cat(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xDFF3E4, 0xFFE8D6, 0xE4E8FF})));
  Rgba fur = Pick(rng, {0xFF9F40, 0x8A8A9A, 0x3A4258, 0xE8C89A});
  c.Fill(Polygon({{22, 40}, {28, 12}, {46, 30}}), fur);
  c.Fill(Polygon({{78, 40}, {72, 12}, {54, 30}}), fur);
  c.Fill(Ellipse({50, 55}, {32, 28}), fur);
  c.Fill(Ellipse({38, 50}, {5, 6}), kWhite);
  c.Fill(Ellipse({62, 50}, {5, 6}), kWhite);
  c.Fill(Circle({38, 51}, 2.5), Hex(0x2A3040));
  c.Fill(Circle({62, 51}, 2.5), Hex(0x2A3040));
  c.Fill(Polygon({{46, 60}, {54, 60}, {50, 65}}), Hex(0xFF7EB8));
  for (int s : {-1, 1}) {
    c.Fill(Capsule({50.0 + s * 8, 64}, {50.0 + s * 30, 60}, 0.6), kWhite);
    c.Fill(Capsule({50.0 + s * 8, 66}, {50.0 + s * 30, 68}, 0.6), kWhite);
  }
}

void Rocket(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Hex(0x1B1F3B)));
  for (int i = 0; i < 16; ++i) c.Fill(Circle({rng.Range(2, 98), rng.Range(2, 98)}, rng.Range(0.5, 1.3)), kWhite);
  c.Fill(Circle({18, 80}, 10), Hex(0x9D72F2));
  c.Fill(Polygon({{50, 74}, {42, 94}, {58, 94}}), Hex(0xFF9F40));
  c.Fill(Polygon({{38, 60}, {30, 78}, {40, 74}}), Hex(0xFF6464));
  c.Fill(Polygon({{62, 60}, {70, 78}, {60, 74}}), Hex(0xFF6464));
  c.Fill(RoundRect({39, 30}, {61, 76}, 8), Hex(0xEDEFF5));
  c.Fill(Polygon({{39, 34}, {50, 10}, {61, 34}}), Hex(0xFF6464));
  c.Fill(Circle({50, 46}, 6), Hex(0x4A9BF0));
  c.Fill(Ring({50, 46}, 6, 1.2), Hex(0xA9B3C1));
}

void Mushroom(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xE8F8E0), Hex(0xFFFFFF));
  c.Fill(Rect({0, 82}, {S, S}), Hex(0x7BCB5C));
  c.Fill(RoundRect({40, 48}, {60, 86}, 6), Hex(0xFFF1DE));
  Rgba cap = Pick(rng, {0xE0594F, 0xFF9F40, 0x9D72F2});
  c.Fill(Intersect(Ellipse({50, 50}, {34, 30}), Rect({0, 0}, {S, 52})), cap);
  for (Vec2 p : {Vec2{38, 36}, Vec2{56, 30}, Vec2{66, 44}, Vec2{30, 46}}) c.Fill(Circle(p, 4), kWhite);
}

void Balloons(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xBFE6FB), Hex(0xFFFFFF));
  const Vec2 at[] = {{32, 34}, {54, 26}, {72, 40}};
  const uint32_t col[] = {0xFF6464, 0xFFC93D, 0x4A9BF0, 0x52C46A, 0x9D72F2};
  int first = rng.Int(0, 4);
  for (int i = 0; i < 3; ++i) {
    c.Fill(Capsule(at[i] + Vec2{0, 14}, {50, 90}, 0.5), Hex(0x3A4258));
    c.Fill(Ellipse(at[i], {11, 14}), Hex(col[(first + i) % 5]));
    c.Fill(Ellipse(at[i] + Vec2{-4, -5}, {2.5, 4}), kWhite, 0.6);
  }
}

void Hearts(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xFFE0EC, 0xFFF0E0})));
  c.Fill(Heart({50, 44}, 26), Hex(0xFF5C8A));
  c.Fill(Heart({20, 20}, 8), Hex(0xFF9FBF));
  c.Fill(Heart({82, 78}, 9), Hex(0xFF9FBF));
  c.Fill(Star({80, 20}, 7, 3, 5, -90), Hex(0xFFC93D));
  c.Fill(Star({18, 80}, 6, 2.5, 5, -90), Hex(0xFFC93D));
}

void Snowman(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0x9CC8F0), Hex(0xDDEBFA));
  for (int i = 0; i < 14; ++i) c.Fill(Circle({rng.Range(2, 98), rng.Range(2, 70)}, rng.Range(0.8, 1.6)), kWhite);
  c.Fill(Ellipse({50, 100}, {70, 18}), kWhite);
  c.Fill(Circle({50, 72}, 18), kWhite);
  c.Fill(Circle({50, 44}, 13), kWhite);
  c.Fill(Rect({38, 22}, {62, 26}), Hex(0x3A4258));
  c.Fill(Rect({42, 8}, {58, 24}), Hex(0x3A4258));
  c.Fill(Polygon({{50, 44}, {50, 48}, {64, 47}}), Hex(0xFF9F40));
  c.Fill(Circle({45, 40}, 1.6), Hex(0x3A4258));
  c.Fill(Circle({55, 40}, 1.6), Hex(0x3A4258));
  c.Fill(Rect({36, 55}, {64, 59}), Pick(rng, {0xFF6464, 0x52C46A}));
}

void Cactus(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xFFD29A), Hex(0xFFF1DE));
  c.Fill(Circle({rng.Range(20, 80), 22}, 11), Hex(0xFF9F40));
  c.Fill(Rect({0, 80}, {S, S}), Hex(0xE8C080));
  Rgba green = Hex(0x3FA65A);
  c.Fill(Capsule({50, 30}, {50, 86}, 9), green);
  c.Fill(Union({Capsule({30, 48}, {30, 62}, 6), Capsule({30, 62}, {44, 62}, 6)}), green);
  c.Fill(Union({Capsule({70, 40}, {70, 56}, 6), Capsule({70, 56}, {56, 56}, 6)}), green);
  c.Fill(Circle({50, 24}, 4), Hex(0xFF7EB8));
}

void IceCream(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xE4F6FF, 0xFFF6D6})));
  c.Fill(Polygon({{34, 50}, {66, 50}, {50, 94}}), Hex(0xE8B070));
  for (int i = 0; i < 4; ++i) c.Fill(Capsule({36.0 + i * 8, 52}, {48.0 + i * 3, 86}, 0.6), Hex(0xC08A4A));
  c.Fill(Circle({42, 44}, 12), Pick(rng, {0xFFB3C8, 0xFFF1A8}));
  c.Fill(Circle({58, 44}, 12), Pick(rng, {0x9BE0B0, 0xC8A0F0}));
  c.Fill(Circle({50, 30}, 12), Pick(rng, {0x8A5A3C, 0xFF9FBF}));
  c.Fill(Circle({52, 16}, 4), Hex(0xE0344F));
}

void Owl(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0x2E3A6E), Hex(0x5A6AA8));
  c.Fill(Circle({80, 18}, 8), Hex(0xFFF1A8));
  c.Fill(Capsule({0, 86}, {S, 80}, 4), Hex(0x8A5A3C));
  Rgba body = Pick(rng, {0xB07A4A, 0x9A8A7A, 0xC89A6A});
  c.Fill(Polygon({{30, 30}, {34, 16}, {42, 26}}), body);
  c.Fill(Polygon({{70, 30}, {66, 16}, {58, 26}}), body);
  c.Fill(Ellipse({50, 54}, {24, 30}), body);
  c.Fill(Ellipse({50, 64}, {14, 16}), Shade(body, 0.35));
  for (int s : {-1, 1}) {
    c.Fill(Circle({50.0 + s * 10, 40}, 8), kWhite);
    c.Fill(Circle({50.0 + s * 10, 40}, 3.5), Hex(0x2A3040));
  }
  c.Fill(Polygon({{47, 47}, {53, 47}, {50, 53}}), Hex(0xFFB03D));
}

void Rainbow(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0x9ED8FF), Hex(0xEAF7FF));
  const uint32_t bands[] = {0xFF6464, 0xFF9F40, 0xFFD84D, 0x52C46A, 0x4A9BF0, 0x9D72F2};
  for (int i = 0; i < 6; ++i) c.Fill(Arc({50, 86}, 40 - i * 5.0, 2.6, 180, 360), Hex(bands[i]));
  c.Fill(Union({Circle({18, 84}, 9), Circle({28, 86}, 8), RoundRect({8, 84}, {38, 94}, 5)}), kWhite);
  c.Fill(Union({Circle({82, 84}, 9), Circle({72, 86}, 8), RoundRect({62, 84}, {92, 94}, 5)}), kWhite);
  c.Fill(Circle({rng.Range(15, 30), 16}, 7), Hex(0xFFD84D));
}

void Whale(Canvas& c, Rng& rng) {
  SkyGround(c, Hex(0xBDE8FF), Hex(0x3F8FD0));
  Rgba body = Pick(rng, {0x4A7FC8, 0x6A6FB8, 0x3F9FB0});
  c.Fill(Rect({0, 62}, {S, S}), Hex(0x2F6FB0), 0.5);
  c.Fill(Intersect(Ellipse({46, 60}, {32, 20}), Rect({0, 0}, {S, 66})), body);
  c.Fill(Polygon({{74, 56}, {94, 42}, {92, 62}}), body);
  c.Fill(Circle({30, 54}, 2.5), Hex(0x2A3040));
  c.Fill(Capsule({44, 38}, {44, 24}, 1.5), kWhite);
  c.Fill(Circle({40, 22}, 3), kWhite);
  c.Fill(Circle({48, 22}, 3), kWhite);
  for (int i = 0; i < 3; ++i) c.Fill(Capsule({8.0 + i * 32, 80}, {24.0 + i * 32, 80}, 1.2), kWhite, 0.6);
}

void Lighthouse(Canvas& c, Rng& rng) {
  SkyGround(c, Pick(rng, {0xFFC9A0, 0x9ED8FF}), Hex(0xFFF1DE));
  c.Fill(Rect({0, 76}, {S, S}), Hex(0x3FA0E0));
  c.Fill(Ellipse({50, 80}, {26, 8}), Hex(0x8A8A9A));
  c.Fill(Polygon({{40, 78}, {60, 78}, {56, 30}, {44, 30}}), kWhite);
  for (double y : {40.0, 56.0, 70.0}) c.Fill(Intersect(Polygon({{40, 78}, {60, 78}, {56, 30}, {44, 30}}), Rect({0, y}, {S, y + 6})), Hex(0xE0594F));
  c.Fill(Rect({43, 20}, {57, 30}), Hex(0xFFD84D));
  c.Fill(Polygon({{41, 20}, {59, 20}, {50, 10}}), Hex(0xE0594F));
  c.Fill(Polygon({{57, 22}, {96, 12}, {96, 30}}), Hex(0xFFF1A8), 0.6);
}

void Strawberry(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xFFF0F0, 0xF0FFF0, 0xFFF8E0})));
  Shape berry = Union({Circle({38, 48}, 20), Circle({62, 48}, 20), Polygon({{20, 54}, {80, 54}, {50, 90}})});
  c.Fill(berry, Hex(0xE0344F));
  for (int i = 0; i < 12; ++i) c.Fill(Ellipse({rng.Range(30, 70), rng.Range(40, 72)}, {1.2, 2}), Hex(0xFFE066));
  c.Fill(Star({50, 30}, 16, 6, 5, -90, 1), Hex(0x3FA65A));
  c.Fill(Capsule({50, 22}, {54, 10}, 2), Hex(0x3FA65A));
}

void Robot(Canvas& c, Rng& rng) {
  c.FillAll(Solid(Pick(rng, {0xE4E8FF, 0xE0F6F0})));
  Rgba metal = Pick(rng, {0xA9B3C1, 0x8FB8E8, 0xF0B070});
  c.Fill(Capsule({50, 14}, {50, 24}, 1.5), Hex(0x3A4258));
  c.Fill(Circle({50, 12}, 3.5), Hex(0xFF6464));
  c.Fill(RoundRect({30, 24}, {70, 52}, 6), metal);
  c.Fill(Circle({41, 37}, 5), kWhite);
  c.Fill(Circle({59, 37}, 5), kWhite);
  c.Fill(Circle({41, 37}, 2.2), Hex(0x2A3040));
  c.Fill(Circle({59, 37}, 2.2), Hex(0x2A3040));
  c.Fill(RoundRect({42, 45}, {58, 48}, 1.5), Hex(0x3A4258));
  c.Fill(RoundRect({34, 54}, {66, 84}, 5), Shade(metal, -0.12));
  c.Fill(Circle({50, 66}, 5), Hex(0xFFD84D));
  c.Fill(Capsule({30, 60}, {20, 74}, 3.5), metal);
  c.Fill(Capsule({70, 60}, {80, 74}, 3.5), metal);
  c.Fill(RoundRect({38, 84}, {46, 94}, 2), Hex(0x3A4258));
  c.Fill(RoundRect({54, 84}, {62, 94}, 2), Hex(0x3A4258));
}

using Motif = void (*)(Canvas&, Rng&);
struct MotifEntry {
  const char* name;
  Motif paint;
};
const MotifEntry kMotifs[] = {
    {"sun over hills", SunHills}, {"house", House},       {"tree", Tree},         {"flower", Flower},
    {"fish", Fish},               {"sailing boat", Boat}, {"mountains at night", Mountains},
    {"cat", Cat},                 {"rocket", Rocket},     {"mushroom", Mushroom}, {"balloons", Balloons},
    {"hearts", Hearts},           {"snowman", Snowman},   {"cactus", Cactus},     {"ice cream", IceCream},
    {"owl", Owl},                 {"rainbow", Rainbow},   {"whale", Whale},       {"lighthouse", Lighthouse},
    {"strawberry", Strawberry},   {"robot", Robot},
};
constexpr int kMotifCount = sizeof(kMotifs) / sizeof(kMotifs[0]);

int MotifIndex(const LevelPlan& plan) {
  Rng rng = Rng::For(plan.seed, "motif " + plan.name);
  return static_cast<int>(rng.Next() % kMotifCount);
}

const uint32_t kPaper[] = {0xF6D7C3, 0xD8EBD3, 0xD6E4F5, 0xF3E7B8, 0xE6D8F0, 0xF5D3DD, 0xD3EEEC, 0xEADBC8, 0xDDE3C2};

Rgba FlapColour(int flap) { return Hex(kPaper[flap % (sizeof(kPaper) / sizeof(kPaper[0]))]); }

struct Pixels {
  int w, h;
  std::vector<uint8_t> rgba;
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

void Put(uint8_t* p, Rgba c) {
  auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0)); };
  p[0] = q(c.r);
  p[1] = q(c.g);
  p[2] = q(c.b);
  p[3] = 255;
}

// The back of a flap where another flap will lie on it: its own paper with bold stripes, so
// a flap that ends on top out of turn plainly breaks the picture.
Rgba Decoy(int flap, int px, int py) {
  Rgba paper = Shade(FlapColour(flap), 0.35);
  double t = std::fmod(px + py + 1000.0, 14.0);
  double band = std::fmin(1.0, std::fmax(0.0, 1.0 - std::fabs(t - 4.0) / 3.0));
  return Mix(paper, Shade(FlapColour(flap), -0.25), band);
}

// Pixels of picture beyond the cells that show it, under the flap that covers them.
constexpr int kPictureBleed = 3;

// The mask grown by `radius` pixels in every direction (a square neighbourhood).
std::vector<uint8_t> Dilated(const std::vector<uint8_t>& mask, int n, int radius) {
  std::vector<uint8_t> rows(mask.size(), 0), out(mask.size(), 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int d = -radius; d <= radius && !rows[static_cast<size_t>(y) * n + x]; ++d) {
        const int xx = x + d;
        if (xx >= 0 && xx < n && mask[static_cast<size_t>(y) * n + xx]) rows[static_cast<size_t>(y) * n + x] = 1;
      }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int d = -radius; d <= radius && !out[static_cast<size_t>(y) * n + x]; ++d) {
        const int yy = y + d;
        if (yy >= 0 && yy < n && rows[static_cast<size_t>(yy) * n + x]) out[static_cast<size_t>(y) * n + x] = 1;
      }
  return out;
}

// The base where a flap will lie: blank paper with a faint dotted grid.
Rgba BlankBase(int px, int py) {
  Rgba paper = Hex(0xF4EEE2);
  int gx = px % 12, gy = py % 12;
  double d = std::hypot(gx - 6.0, gy - 6.0);
  return d < 1.2 ? Hex(0xD8CDB8) : paper;
}

}  // namespace

void AtlasLayout::Uv(int slot, double x, double z, double& u, double& v) const {
  double rect[4];
  SlotRect(slot, rect);
  u = rect[0] + (x + kHalf) / (2 * kHalf) * rect[2];
  v = rect[1] + (z + kHalf) / (2 * kHalf) * rect[3];
}

void AtlasLayout::SlotRect(int slot, double out[4]) const {
  int col = slot % columns;
  int row = slot / columns;  // rows counted from the top of the image
  double px0 = col * kPitch + kPad;
  double py0 = row * kPitch + kPad;  // top of the inner square, image rows
  out[0] = px0 / Width();
  out[1] = 1.0 - (py0 + kInner) / Height();
  out[2] = static_cast<double>(kInner) / Width();
  out[3] = static_cast<double>(kInner) / Height();
}

AtlasLayout LayoutFor(const LevelPlan& plan) {
  AtlasLayout l;
  l.slots = plan.layers + 2;
  l.columns = l.slots < 3 ? l.slots : 3;
  l.rows = (l.slots + l.columns - 1) / l.columns;
  return l;
}

std::string MotifName(const LevelPlan& plan) { return kMotifs[MotifIndex(plan)].name; }

std::string FlapPaperColour(const LevelPlan& plan, int flap) {
  (void)plan;
  uint32_t c = kPaper[flap % (sizeof(kPaper) / sizeof(kPaper[0]))];
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", c);
  return buf;
}

std::string PaintAtlas(const LevelPlan& plan, const AtlasLayout& layout) {
  constexpr int N = AtlasLayout::kInner;
  Canvas picture(N, N);
  picture.SetView(N / S, {0, 0});
  Rng rng = Rng::For(plan.seed, "picture " + plan.name);
  kMotifs[MotifIndex(plan)].paint(picture, rng);
  std::vector<uint8_t> pic = picture.Rgba8();

  Pixels atlas{layout.Width(), layout.Height(), {}};
  atlas.rgba.assign(static_cast<size_t>(atlas.w) * atlas.h * 4, 0);
  for (int slot = 0; slot < layout.slots; ++slot) {
    const int ox = (slot % layout.columns) * AtlasLayout::kPitch + AtlasLayout::kPad;
    const int oy = (slot / layout.columns) * AtlasLayout::kPitch + AtlasLayout::kPad;
    // Per pixel: whether the slot shows the picture there, and what it shows otherwise.
    std::vector<uint8_t> shows(static_cast<size_t>(N) * N, 1);
    std::vector<Rgba> other(static_cast<size_t>(N) * N);
    for (int py = 0; py < N; ++py) {
      const int cz = kCells - 1 - py * kCells / N;  // image rows run top down, cells bottom up
      for (int px = 0; px < N; ++px) {
        const int cx = px * kCells / N;
        const int top = plan.top[cx + cz * kCells];
        const size_t i = static_cast<size_t>(py) * N + px;
        if (slot == 0) {
          shows[i] = top == -1;
          other[i] = BlankBase(px, py);
        } else if (slot <= plan.layers) {
          for (size_t f = 0; f < plan.flaps.size(); ++f) {
            if (plan.flaps[f].layer != slot || !Covers(plan.flaps[f], {cx, cz})) continue;
            shows[i] = top == static_cast<int>(f);
            other[i] = Decoy(static_cast<int>(f), px, py);
          }
        }
      }
    }
    // The picture runs a few pixels on under whatever covers it, so that filtering along a
    // flap's border, and the sliver a border leaves between plates at different heights,
    // show the picture rather than blank paper or a covered back's stripes.
    std::vector<uint8_t> grown = Dilated(shows, N, kPictureBleed);
    for (int py = 0; py < N; ++py)
      for (int px = 0; px < N; ++px) {
        const size_t i = static_cast<size_t>(py) * N + px;
        uint8_t* dst = atlas.At(ox + px, oy + py);
        if (grown[i]) {
          const uint8_t* src = &pic[i * 4];
          dst[0] = src[0];
          dst[1] = src[1];
          dst[2] = src[2];
          dst[3] = 255;
        } else {
          Put(dst, other[i]);
        }
      }
    // Repeat the edge pixels into the padding so filtering at a slot's edge never reaches
    // the next slot.
    for (int py = -AtlasLayout::kPad; py < N + AtlasLayout::kPad; ++py)
      for (int px = -AtlasLayout::kPad; px < N + AtlasLayout::kPad; ++px) {
        if (px >= 0 && px < N && py >= 0 && py < N) continue;
        int sx = px < 0 ? 0 : (px >= N ? N - 1 : px);
        int sy = py < 0 ? 0 : (py >= N ? N - 1 : py);
        const uint8_t* s = atlas.At(ox + sx, oy + sy);
        uint8_t* d = atlas.At(ox + px, oy + py);
        for (int k = 0; k < 4; ++k) d[k] = s[k];
      }
  }
  // Every sampled pixel is opaque: store RGB (slots left over in the last row are never sampled).
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(atlas.w) * atlas.h * 3);
  for (size_t i = 0; i < atlas.rgba.size(); i += 4) rgb.insert(rgb.end(), &atlas.rgba[i], &atlas.rgba[i] + 3);
  return EncodePng(rgb, atlas.w, atlas.h, 3);
}

}  // namespace crease::levelgen
