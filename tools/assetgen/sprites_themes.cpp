// Theme backgrounds (540 x 1260: the 9:21 shape of the tallest phones, cropped to fit any
// other screen) and their square icons (256 x 256), drawn from the same scene so that an icon
// shows its background in small. Each background names its round key element in a sidecar
// ({"focus":[x,y,r]}) so that a cropped placement keeps it in view.
#include <cmath>
#include <string>

#include "sprite_kit.h"

namespace crease::assetgen {

namespace {

using namespace palette;

// The scenes are laid out in this 540 x 1260 design space. They are doubles so that size / kW and
// x / kW divide as fractions; the background canvas casts them back to int.
constexpr double kW = 540, kH = 1260;
constexpr double kPi = 3.14159265358979323846;

using Scene = void (*)(Canvas&, Rng&);

// The gradient runs from y 0 to kH, so a stop at 0.5 lands on row 630. It covers the whole canvas,
// so a scene has to call it before it draws anything else.
void Sky(Canvas& c, Stops stops) { c.FillAll(Linear({0, 0}, {0, kH}, std::move(stops))); }

/// Rolling ground: y = base + the sum of a few waves.
Shape Hills(double base, double a1, double f1, double p1, double a2 = 0, double f2 = 1, double p2 = 0) {
  // y grows downward, and the shape is everything below the curve, so a later Hills call overlaps
  // an earlier one as nearer ground. f1 and f2 count waves across the width. The box must start
  // above the highest possible crest: for Hills(900, 22, 1.3, 0.4, 8, 3.1, 1.0) that is 900 - 22 -
  // 8 - 2 = 868.
  return Below([=](double x) { return base + a1 * std::sin(x / kW * f1 * 2 * kPi + p1) + a2 * std::sin(x / kW * f2 * 2 * kPi + p2); },
               {-10, base - std::fabs(a1) - std::fabs(a2) - 2, kW + 10, kH + 10});
}

// The base is flat: the outer circles end at 6 + 26 = 32 and 4 + 28 = 32, level with the rounded
// bar's lower edge. At k = 1 the cloud spans -64 to 66 across and -46 to 32 down, measured from
// at.
Shape Cloud(Vec2 at, double k) {
  return Union({Circle(at + Vec2{-38, 6} * k, 26 * k), Circle(at + Vec2{0, -10} * k, 36 * k), Circle(at + Vec2{38, 4} * k, 28 * k),
                RoundRect(at + Vec2{-64, 0} * k, at + Vec2{66, 32} * k, 16 * k)});
}

void Sparkles(Canvas& c, Rng& rng, int n, Box area, Rgba colour, double rMin, double rMax) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(area.x0, area.x1), rng.Range(area.y0, area.y1)};
    double r = rng.Range(rMin, rMax);
    // The inner radius of 0.28 r makes thin rays, and -90 degrees turns the first one straight up,
    // since y grows downward. Each sparkle takes four random draws, so changing n also shifts
    // whatever a scene draws from rng afterwards.
    c.Fill(Star(p, r, r * 0.28, 4, -90), colour, rng.Range(0.5, 1.0));
  }
}

// Only the crown: its lowest point is 21 k above foot (-48 + 27). Callers paint the trunk first
// and then lay the crown over its top end.
Shape RoundTree(Vec2 foot, double k) {
  return Union({Circle(foot + Vec2{0, -70} * k, 34 * k), Circle(foot + Vec2{-22, -50} * k, 26 * k), Circle(foot + Vec2{22, -48} * k, 27 * k)});
}

// Two overlapping triangles, with Grow rounding their corners. The lower one stops about 17 k
// above foot, which leaves room for a trunk. SnowScene repeats the tip's coordinates for its snow
// caps, so change both together.
Shape Pine(Vec2 foot, double k) {
  return Union({Grow(Polygon({foot + Vec2{0, -120} * k, foot + Vec2{-34, -62} * k, foot + Vec2{34, -62} * k}), 3 * k),
                Grow(Polygon({foot + Vec2{0, -90} * k, foot + Vec2{-44, -20} * k, foot + Vec2{44, -20} * k}), 3 * k)});
}

Shape Leaf(Vec2 at, double len, double deg) {
  // The overlap of two circles is a lens. Its half thickness is 0.75 - 0.45 = 0.3 len and its half
  // width is sqrt(0.75² - 0.45²) = 0.6 len, so len 10 gives a leaf 12 long and 6 thick, lying flat
  // until it is rotated.
  Shape body = Intersect(Circle(at + Vec2{0, -len * 0.45}, len * 0.75), Circle(at + Vec2{0, len * 0.45}, len * 0.75));
  return Rotate(body, at, deg);
}

Shape Snowflake(Vec2 at, double r) {
  std::vector<Shape> arms;
  // Six arms 60 degrees apart, each with two twigs that leave it at 0.6 r and lean 40 degrees to
  // either side.
  for (int i = 0; i < 6; ++i) {
    double a = i * 60.0;
    arms.push_back(Capsule(at, Polar(at, r, a), r * 0.09));
    Vec2 mid = Polar(at, r * 0.6, a);
    arms.push_back(Capsule(mid, Polar(mid, r * 0.3, a - 40), r * 0.07));
    arms.push_back(Capsule(mid, Polar(mid, r * 0.3, a + 40), r * 0.07));
  }
  // One union rather than separate fills: SnowScene paints flakes half transparent, and
  // overlapping arms filled one by one would show brighter where they cross.
  return Union(std::move(arms));
}

Shape Flower(Vec2 at, double r) {
  std::vector<Shape> petals;
  // Petal centres sit at 0.62 r with radius 0.48 r, so the flower reaches 1.1 r and leaves a
  // pinhole of 0.14 r in the middle. MeadowScene covers it with a yellow disc of 0.35 r.
  for (int i = 0; i < 5; ++i) petals.push_back(Circle(Polar(at, r * 0.62, -90 + i * 72.0), r * 0.48));
  return Union(std::move(petals));
}

// Every scene shares one plan, so the interface can rely on it on any screen shape:
//   0..170       calm sky: the HUD's title sits here
//   key element  round, at about (405, 290): the sun, the moon, a planet, a bubble...
//   420..860     the puzzle's band: plain, low contrast
//   880..1060    one calm ground colour across the middle: the tap hint sits here
//   1060..1260   the scene's detail (trees, flowers, lollipops), and more at the sides
// A 9:16 phone shows rows 150..1110, a tablet about 180..900, a landscape window a band
// around the key element: the picture is drawn for the tallest phone and cropped.
struct Key {
  Vec2 at;
  double r;
};
// Spans x 347 to 463 and y 232 to 348, between the title rows and the puzzle's band.
// MakeThemeSprites reports this same circle as the focus of every background, so a scene must draw
// its round element here or the focus will point at something else.
constexpr Key kKey{{405, 290}, 58};

// The colour stays the same while its alpha falls to 0 at r, so there is no visible rim. Draw it
// before the disc it surrounds: with r = 2.3 times the key radius, the disc hides the strongest
// part and the halo starts a little under halfway down the fade.
void Glow(Canvas& c, Vec2 at, double r, Rgba colour, double alpha) {
  c.Fill(Circle(at, r), Radial(at, r, {{0, WithAlpha(colour, alpha)}, {1, WithAlpha(colour, 0)}}));
}

void SkyScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x6FBFF5)}, {0.5, Hex(0xB8E3FB)}, {1, Hex(0xE9F7FF)}});
  Glow(c, kKey.at, kKey.r * 2.3, Hex(0xFFF6C8), 0.85);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFE98A));
  const Vec2 clouds[] = {{110, 330}, {300, 520}, {80, 700}, {470, 760}};
  // The first cloud sits above the puzzle's band and is nearly opaque. The other three, at y 520,
  // 700 and 760, lie inside it and are kept at half opacity for low contrast.
  for (int i = 0; i < 4; ++i) c.Fill(Cloud(clouds[i], rng.Range(0.75, 1.1)), kWhite, i == 0 ? 0.95 : 0.5);
  c.Fill(Hills(900, 22, 1.3, 0.4, 8, 3.1, 1.0), Hex(0xA8DCB0));
  c.Fill(Hills(960, 18, 1.1, 2.2, 6, 2.7, 0.3), Hex(0x86CC95));
  c.Fill(Hills(1120, 14, 1.6, 0.8), Hex(0x6FBF80));
  // Painted after the hills, so these two clouds float in front of the ground at the foot of the
  // picture.
  c.Fill(Cloud({420, 1190}, 1.0), kWhite, 0.9);
  c.Fill(Cloud({90, 1225}, 0.8), kWhite, 0.8);
}

void SeaScene(Canvas& c, Rng& rng) {
  // The stops at 0.43 and 0.445 are rows 542 and 561. Squeezing the change from pale sky to water
  // into 19 rows draws the horizon, and the boat's hull at 545 to 562 sits on it, so move them
  // together.
  Sky(c, {{0, Hex(0x86D2F5)}, {0.43, Hex(0xD8F3FB)}, {0.445, Hex(0x6AC8E8)}, {0.6, Hex(0x2A84C8)}, {1, Hex(0x14508C)}});
  Glow(c, kKey.at, kKey.r * 2.0, Hex(0xFFF3B0), 0.7);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFF0A0));
  c.Fill(Cloud({130, 250}, 0.8), kWhite, 0.9);
  // A sailboat on the horizon.
  c.Fill(Polygon({{70, 545}, {140, 545}, {128, 562}, {82, 562}}), Hex(0xE86A5A));
  c.Fill(Polygon({{102, 450}, {102, 540}, {52, 540}}), kWhite);
  c.Fill(Polygon({{108, 468}, {108, 540}, {140, 540}}), Hex(0xF4F4F4));
  for (int i = 0; i < 4; ++i) {
    double y = 600 + i * 70;
    double ph = rng.Range(0, 2 * kPi);
    // A wave minus the same wave 4 px lower leaves a thin crest line. Both calls need the same
    // phase, which is why ph is drawn once beforehand. The lines fade from 0.30 to 0.15 as they
    // come down.
    c.Fill(Subtract(Hills(y, 5, 5, ph), Hills(y + 4, 5, 5, ph)), kWhite, 0.3 - i * 0.05);
  }
  for (int i = 0; i < 16; ++i) {
    Vec2 p{rng.Range(30, 510), rng.Range(1080, 1240)};
    c.Fill(Ring(p, rng.Range(5, 12), 1.8), kWhite, 0.45);
  }
  c.Fill(Hills(1230, 10, 1.4, 0.6), Hex(0xF2D98C));
}

void ForestScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xCDEFD6)}, {0.55, Hex(0xEAF8E6)}, {1, Hex(0xF4FBEF)}});
  Glow(c, kKey.at, kKey.r * 1.9, Hex(0xFFF6CF), 0.8);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFF1B8));
  c.Fill(Hills(470, 26, 1.4, 0.3), Hex(0xB6E0B8), 0.6);
  // The far pines stand on the pale hill just painted and are translucent themselves, which keeps
  // this row faint behind the puzzle. Spacing is 80 px with up to 12 px of jitter.
  for (int i = 0; i < 7; ++i) c.Fill(Pine({40.0 + i * 80 + rng.Range(-12, 12), 500}, rng.Range(0.6, 0.85)), Hex(0x9ED2A6), 0.7);
  c.Fill(Hills(900, 20, 1.2, 1.3), Hex(0x8ED39A));
  for (int i = 0; i < 5; ++i) {
    Vec2 foot{60.0 + i * 105 + rng.Range(-15, 15), 1150 + rng.Range(-10, 10)};
    if (i % 2 == 0) {
      c.Fill(Rect(foot + Vec2{-7, -30}, foot + Vec2{7, 4}), Hex(0x9C6B4A));
      c.Fill(RoundTree(foot, 1.0), Hex(0x4FAF62));
    } else {
      c.Fill(Rect(foot + Vec2{-6, -22}, foot + Vec2{6, 4}), Hex(0x8A5D40));
      c.Fill(Pine(foot, 0.95), Hex(0x3F9A55));
    }
  }
  c.Fill(Hills(1190, 12, 1.6, 0.2), Hex(0x6CBF7B));
  // The front hill's edge never drops below 1190 + 12 = 1202, and a flower reaches about 8 px up
  // from 1215 or lower, so these flowers stay on that hill.
  for (int i = 0; i < 10; ++i) c.Fill(Flower({rng.Range(20, 520), rng.Range(1215, 1250)}, 7), kWhite, 0.9);
}

void DesertScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xFFD6A0)}, {0.45, Hex(0xFFE9C9)}, {1, Hex(0xFFF2DE)}});
  Glow(c, kKey.at, kKey.r * 2.4, Hex(0xFFF4D0), 0.9);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFB766));
  // x stops at 300 so that a cloud, reaching 33 px to the right at this scale, ends at 333 and
  // clears the sun's left edge at 347.
  for (int i = 0; i < 3; ++i) c.Fill(Cloud({rng.Range(60, 300), 360.0 + i * 120}, 0.5), kWhite, 0.55);
  c.Fill(Hills(880, 30, 0.9, 0.6), Hex(0xF6C88E));
  c.Fill(Hills(1070, 22, 1.3, 2.5), Hex(0xEDB174));
  for (Vec2 foot : {Vec2{90, 1150}, Vec2{460, 1190}}) {
    double k = foot.x < 200 ? 1.0 : 0.8;
    Rgba green = Hex(0x6BAF6E);
    // Each arm is an upright and a crosspiece of equal radius sharing an end point, so the elbow
    // comes out round. The right arm joins higher and is thinner than the left.
    c.Fill(Union({Capsule(foot + Vec2{0, -110} * k, foot, 16 * k), Capsule(foot + Vec2{-34, -80} * k, foot + Vec2{-34, -50} * k, 10 * k),
                  Capsule(foot + Vec2{-34, -50} * k, foot + Vec2{0, -50} * k, 10 * k),
                  Capsule(foot + Vec2{32, -96} * k, foot + Vec2{32, -66} * k, 9 * k), Capsule(foot + Vec2{32, -66} * k, foot + Vec2{0, -66} * k, 9 * k)}),
           green);
  }
  c.Fill(Hills(1210, 14, 1.1, 4.0), Hex(0xE29E62));
}

void NightScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x1B2450)}, {0.6, Hex(0x303C78)}, {1, Hex(0x3E4A88)}});
  // Stars start at row 180 to leave the title's rows plain and end at 860, just above the first
  // hill.
  for (int i = 0; i < 80; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(180, 860)}, rng.Range(0.8, 2.2)), kWhite, rng.Range(0.4, 0.9));
  Sparkles(c, rng, 8, {20, 190, 520, 840}, Hex(0xFFF4C4), 6, 11);
  Glow(c, kKey.at, kKey.r * 1.9, Hex(0xFFF3C4), 0.35);
  // The crescent is the key disc minus a circle of radius 50 shifted up and right. The shift is
  // about 33 px, so the cut breaks through the upper right rim and leaves about 41 px at the
  // thickest point. The glow painted before it shows through the cut.
  c.Fill(Subtract(Circle(kKey.at, kKey.r), Circle(kKey.at + Vec2{26, -20}, 50)), Hex(0xFFF0B5));
  c.Fill(Hills(890, 24, 1.1, 0.8), Hex(0x2A3468));
  c.Fill(Hills(1080, 18, 1.5, 2.6), Hex(0x212A57));
  for (int i = 0; i < 4; ++i) c.Fill(Pine({70.0 + i * 130, 1190 + rng.Range(-8, 8)}, 0.7), Hex(0x1A2148));
}

void CandyScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xFFC6E0)}, {0.5, Hex(0xFBDDF0)}, {1, Hex(0xE9DDFF)}});
  // The key element: a round swirl sweet.
  c.Fill(Circle(kKey.at, kKey.r), kWhite);
  // Three arcs of 240 degrees, each starting 70 degrees after the one inside it, read as a spiral.
  // The radii are 16, 31 and 46, and the outermost reaches 52, which leaves a 6 px white rim
  // inside the disc of 58.
  for (int k = 0; k < 3; ++k) c.Fill(Arc(kKey.at, 16.0 + k * 15, 6, -90 + k * 70, 150 + k * 70), k == 1 ? kPurple : kPink);
  for (int i = 0; i < 3; ++i) c.Fill(Cloud({rng.Range(60, 260), 380.0 + i * 150}, rng.Range(0.6, 0.9)), Hex(0xFFF0F7), 0.85);
  c.Fill(Hills(900, 16, 2.0, 0.4), Hex(0xFFE4F2));
  const Vec2 pops[] = {{90, 1120}, {450, 1090}, {290, 1190}};
  const Rgba swirls[] = {kPink, kPurple, Hex(0x5ED0C8)};
  for (int i = 0; i < 3; ++i) {
    Vec2 p = pops[i];
    // The stick goes first so the disc covers its upper end. It is 200 long, and even the highest
    // sweet, at y 1090, sends it past the bottom edge at 1260.
    c.Fill(Capsule(p, p + Vec2{0, 200}, 6), kWhite);
    c.Fill(Circle(p, 52), kWhite);
    for (int k = 0; k < 3; ++k) c.Fill(Arc(p, 14.0 + k * 14, 5, -90 + k * 70, 150 + k * 70), swirls[i]);
  }
  const Rgba sprinkles[] = {kYellow, kBlue, kGreen, kRed, kPurple};
  for (int i = 0; i < 36; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(190, 1250)};
    // Leaves the puzzle's band and the tap hint's ground free of sprinkles. A skipped one is not
    // replaced, so 36 is an upper limit, and it uses up two random draws instead of three.
    if (p.y > 380 && p.y < 1070) continue;
    double a = rng.Range(0, 180);
    c.Fill(Capsule(Polar(p, 7, a), Polar(p, 7, a + 180), 3), sprinkles[i % 5], 0.8);
  }
}

void AutumnScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xBFDCE8)}, {0.55, Hex(0xF3E6D6)}, {1, Hex(0xF8EEDF)}});
  Glow(c, kKey.at, kKey.r * 1.9, Hex(0xFFF3D6), 0.8);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFE7B0));
  c.Fill(Hills(890, 22, 1.1, 0.9), Hex(0xE8A866));
  const Rgba canopies[] = {Hex(0xE8743B), Hex(0xF2A33A), Hex(0xD0553A), Hex(0xF0B84A)};
  for (int i = 0; i < 4; ++i) {
    Vec2 foot{80.0 + i * 130 + rng.Range(-10, 10), 1160 + rng.Range(-12, 12)};
    c.Fill(Rect(foot + Vec2{-7, -34}, foot + Vec2{7, 6}), Hex(0x8A5A3C));
    c.Fill(RoundTree(foot, 1.05), canopies[i]);
  }
  c.Fill(Hills(1200, 14, 1.7, 3.3), Hex(0xC9854E));
  const Rgba leaves[] = {Hex(0xE8743B), Hex(0xF2A33A), Hex(0xD0553A), Hex(0xC98B2E)};
  // Falling leaves: over the puzzle's band, and higher up only at the sides, clear of the title.
  for (int i = 0; i < 24; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(190, 860)};
    // Inside the puzzle's band only every third index may stay, which thins the leaves there to at
    // most 8 of the 24. Higher up, the next test drops those between x 110 and 440 instead.
    if (p.y > 420 && i % 3 != 0) continue;
    if (p.y <= 420 && p.x > 110 && p.x < 440) continue;
    c.Fill(Leaf(p, rng.Range(10, 16), rng.Range(0, 180)), leaves[i % 4], 0.85);
  }
}

void SnowScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xB7D3EF)}, {0.55, Hex(0xE3EEF9)}, {1, Hex(0xF5F9FD)}});
  Glow(c, kKey.at, kKey.r * 1.9, kWhite, 0.8);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFF7E0));
  for (int i = 0; i < 16; ++i) {
    Vec2 p{rng.Range(20, 520), rng.Range(190, 860)};
    c.Fill(Snowflake(p, rng.Range(8, 18)), kWhite, rng.Range(0.6, 0.95));
  }
  c.Fill(Hills(890, 22, 1.0, 0.2), Hex(0xDDEAF6));
  for (int i = 0; i < 5; ++i) {
    Vec2 foot{50.0 + i * 110 + rng.Range(-12, 12), 1150 + rng.Range(-8, 8)};
    double k = rng.Range(0.75, 1.0);
    c.Fill(Pine(foot, k), Hex(0x5E9C8E));
    // The cap starts at the pine's own tip and follows its sides: 28 k below the tip the tree is
    // about 16.4 k wide to each side, and the cap 16 k. Its fixed growth of 2 stays under the
    // tree's 3 k, which is at least 2.25 here.
    c.Fill(Grow(Polygon({foot + Vec2{0, -120} * k, foot + Vec2{-16, -92} * k, foot + Vec2{16, -92} * k}), 2), kWhite);
  }
  c.Fill(Hills(1190, 14, 1.4, 1.8), kWhite);
  for (int i = 0; i < 40; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(190, kH)}, rng.Range(1.5, 3.5)), kWhite, 0.8);
}

void SpaceScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x120F2E)}, {0.5, Hex(0x241A4D)}, {1, Hex(0x30235A)}});
  c.Fill(Circle({120, 900}, 300), Radial({120, 900}, 300, {{0, WithAlpha(Hex(0xB96BD8), 0.3)}, {1, WithAlpha(Hex(0xB96BD8), 0)}}));
  for (int i = 0; i < 100; ++i) c.Fill(Circle({rng.Range(0, kW), rng.Range(180, kH)}, rng.Range(0.7, 2.0)), kWhite, rng.Range(0.35, 0.9));
  Sparkles(c, rng, 10, {10, 190, 530, 1250}, kWhite, 5, 10);
  // A ringed planet and a small moon.
  const Vec2 p = kKey.at;
  // The ring has to pass behind the planet and in front of it, so it is painted in two halves
  // around the disc: upper half, planet, lower half. The rectangles that cut it turn by the same
  // -18 degrees about p, so the cut runs along the ring's long axis.
  Shape ring = Rotate(Subtract(Ellipse(p, {105, 26}), Ellipse(p, {84, 16})), p, -18);
  c.Fill(Intersect(ring, Rotate(Rect({200, 0}, {600, p.y}), p, -18)), Hex(0xF2C6A0));
  c.Fill(Circle(p, kKey.r), Linear(p + Vec2{-40, -50}, p + Vec2{40, 50}, {{0, Hex(0xF7A86B)}, {1, Hex(0xD9705A)}}));
  c.Fill(Intersect(ring, Rotate(Rect({200, p.y}, {600, 700}), p, -18)), Hex(0xF2C6A0));
  c.Fill(Circle({110, 1150}, 34), Hex(0x8FA3C9));
  c.Fill(Circle({100, 1140}, 7), Hex(0x7689B0));
  c.Fill(Circle({124, 1162}, 5), Hex(0x7689B0));
}

void SunsetScene(Canvas& c, Rng& rng) {
  // Deep purple down past the title's rows on every screen, the warm glow lower down.
  Sky(c, {{0, Hex(0x54479F)}, {0.3, Hex(0x6A52AE)}, {0.46, Hex(0xC46AA8)}, {0.62, Hex(0xFFA87A)}, {0.68, Hex(0xF39A7C)},
          {1, Hex(0x6A4E90)}});
  Glow(c, kKey.at, kKey.r * 2.1, Hex(0xFFE3A0), 0.35);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFE08F));
  // Its reflection on the water below the horizon.
  for (int i = 0; i < 7; ++i) {
    // The streaks narrow and fade going down, from half width 90 at y 850 with opacity 0.45 to
    // half width 30 at y 1006 with 0.15. They are centred on the key's x, so they stay under the
    // sun if it moves.
    double y = 850 + i * 26, w = 90 - i * 10;
    c.Fill(Capsule({kKey.at.x - w, y}, {kKey.at.x + w, y}, 3.5), Hex(0xFFE08F), 0.45 - i * 0.05);
  }
  for (int i = 0; i < 4; ++i) {
    Vec2 b{rng.Range(60, 300), rng.Range(420, 620)};
    double k = rng.Range(0.7, 1.1);
    // A bird is two arcs side by side. Their angles, 200 to 320 and 220 to 340, mirror each other
    // about 270, which is straight up, so the wings match.
    c.Fill(Union(Arc(b + Vec2{-10, 8} * k, 11 * k, 2, 200, 320), Arc(b + Vec2{10, 8} * k, 11 * k, 2, 220, 340)), Hex(0x4A3A70), 0.8);
  }
  c.Fill(Hills(1200, 14, 1.2, 0.4), Hex(0x4E3A78));
}

void MeadowScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0x9FD9F6)}, {0.5, Hex(0xDDF2FA)}, {1, Hex(0xEFF9F2)}});
  Glow(c, kKey.at, kKey.r * 2.0, Hex(0xFFF6C8), 0.8);
  c.Fill(Circle(kKey.at, kKey.r), Hex(0xFFE98A));
  c.Fill(Cloud({140, 360}, 0.9), kWhite, 0.9);
  c.Fill(Cloud({420, 560}, 0.7), kWhite, 0.6);
  c.Fill(Hills(880, 30, 0.8, 1.6), Hex(0xB9E59A));
  c.Fill(Hills(1080, 22, 1.2, 0.3), Hex(0x95D67A));
  const Rgba petals[] = {kPink, kYellow, kWhite, Hex(0xB99CFF), kRed};
  for (int i = 0; i < 26; ++i) {
    Vec2 p{rng.Range(15, 525), rng.Range(1140, 1245)};
    double r = rng.Range(7, 12);
    // Stem, petals and centre are painted in that order, so the petals cover the stem's top and
    // the yellow disc closes the gap that Flower leaves.
    c.Fill(Capsule(p, p + Vec2{0, 18}, 1.6), Hex(0x4F9F4A));
    c.Fill(Flower(p, r), petals[i % 5]);
    c.Fill(Circle(p, r * 0.35), kYellow);
  }
  // Two butterflies, at the sides.
  for (Vec2 b : {Vec2{60, 780}, Vec2{480, 820}}) {
    c.Fill(Union({Rotate(Ellipse(b + Vec2{-9, -4}, {9, 12}), b, -25), Rotate(Ellipse(b + Vec2{9, -4}, {9, 12}), b, 25),
                  Ellipse(b + Vec2{-6, 8}, {6, 7}), Ellipse(b + Vec2{6, 8}, {6, 7})}),
           kOrange, 0.9);
    c.Fill(Capsule(b + Vec2{0, -8}, b + Vec2{0, 12}, 2), kInk, 0.8);
  }
}

void BubbleScene(Canvas& c, Rng& rng) {
  Sky(c, {{0, Hex(0xC3B0F2)}, {0.5, Hex(0xE0D4FA)}, {1, Hex(0xF2E8FF)}});
  auto bubble = [&](Vec2 p, double r) {
    c.Fill(Circle(p, r), kWhite, 0.18);
    c.Fill(Ring(p, r, 2.2), kWhite, 0.7);
    // The highlight sits at the upper left. Its thickness grows with the bubble, and the added 1
    // keeps it visible on the smallest ones, where r is 5.
    c.Fill(Arc(p, r * 0.65, r * 0.08 + 1, 200, 250), kWhite, 0.9);
  };
  bubble(kKey.at, kKey.r);
  for (int i = 0; i < 30; ++i) {
    Vec2 p{rng.Range(10, 530), rng.Range(200, 1250)};
    double r = rng.Range(10, 40);
    // The size is halved before the distance test, so the test below sees the radius that will be
    // drawn. That test wants 10 px of clear space: a bubble of radius 30 must be at least 58 + 30
    // + 10 = 98 from the key's centre, or it is dropped without a second try.
    if (p.y > 420 && p.y < 1060) r *= 0.5;
    if (Length(p - kKey.at) < kKey.r + r + 10) continue;
    bubble(p, r);
  }
  c.Fill(Hills(1200, 16, 1.0, 1.0), Hex(0xB7A2EE), 0.7);
}

struct Theme {
  const char* name;
  Scene scene;
  // The view is 540 design units high, so a value above 720 would run past the bottom row, 1260.
  // Values up to 232 show the whole key element; the themes at 700 and 720 show the trees, sweets
  // or flowers at the foot instead.
  double iconTop;  // the design y where the square icon's view starts
};

// The name goes into both sprite names and into the key given to RngFor, so renaming a theme
// affects more than its file name.
const Theme kThemes[] = {
    {"sky", SkyScene, 120},      {"sea", SeaScene, 200},       {"forest", ForestScene, 700},  {"desert", DesertScene, 140},
    {"night", NightScene, 120},  {"candy", CandyScene, 720},   {"autumn", AutumnScene, 720},  {"snow", SnowScene, 720},
    {"space", SpaceScene, 90},   {"sunset", SunsetScene, 180}, {"meadow", MeadowScene, 720},  {"bubbles", BubbleScene, 100},
};

}  // namespace

void MakeThemeSprites(SpriteSet& set) {
  for (const Theme& t : kThemes) {
    {
      Canvas c(static_cast<int>(kW), static_cast<int>(kH));
      Rng rng = set.RngFor(std::string("Themes/") + t.name);
      t.scene(c, rng);
      set.AddWithFocus(std::string("Themes/bg_") + t.name, c, kKey.at.x, kKey.at.y, kKey.r);
    }
    {
      constexpr int size = 256;
      Canvas c(size, size);
      double scale = size / kW;
      // The offset is in output pixels, hence the multiplication by scale. For sky, 120 x 0.474 =
      // 56.9, so design row 120 lands on pixel row 0 and row 660 on 256.
      c.SetView(scale, {0, -t.iconTop * scale});
      // The key must match the one used for the background. Scenes never look at the canvas size,
      // so they make the same sequence of draws for both pictures, and equal keys let the icon
      // match the large picture.
      Rng rng = set.RngFor(std::string("Themes/") + t.name);
      t.scene(c, rng);
      // Back to plain pixels before clipping. Under the scene's view the 256 px rounded square
      // would shrink to about 121 px.
      c.SetView(1.0, {0, 0});
      c.Clip(RoundRect({0, 0}, {size, size}, 40));
      set.Add(std::string("Themes/icon_") + t.name, c);
    }
  }
}

}  // namespace crease::assetgen
