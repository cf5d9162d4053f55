/*
 * Paints small illustrated scenes on a canvas, in a square 100 units wide with y growing
 * downwards. The code is layered: a pen turns an element's own coordinates into design units,
 * element painters use it to draw trees, animals or boats, setting painters lay skies, seas and
 * ground, and scene functions combine them. A table pairs a name with a scene function, and the
 * three functions at the end reach it by index. Fills cover what was painted earlier, so the order
 * of calls in a scene is its depth order, from background to foreground. Random positions, sizes
 * and colours come from the Rng that the caller passes in, so an added or removed draw shifts the
 * numbers that later elements receive.
 */
#include "level_subjects.h"

#include <cmath>
#include <vector>

#include "sprite_kit.h"

namespace crease::levelgen {
namespace {

using namespace assetgen;
using assetgen::Vec2;

// Many scenes write 100, 101 or 102 as plain numbers for the far edge, so changing S alone would
// move the gradients and the rolling ground but leave those shapes where they are.
constexpr double S = 100;  // the design square
// Needed for the sine in Rolling, which works in radians. The angles handed to Arc, Polar and
// Rotate elsewhere are in degrees.
constexpr double kPi = 3.14159265358979323846;

// --- colours -------------------------------------------------------------------------------

const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kInk = Hex(0x2E3447);
const Rgba kWood = Hex(0x8A5A3C);
const Rgba kDarkWood = Hex(0x6B4430);
const Rgba kLeaf = Hex(0x4FAF62);
const Rgba kSunYellow = Hex(0xFFD84D);

// Takes one draw from the Rng and returns one of the listed colours. Both bounds of the draw are
// included, hence the minus one: three colours give an index from 0 to 2. The list must not be
// empty, because there would be no element for the index to land on.
Rgba Pick(Rng& rng, std::initializer_list<uint32_t> colours) {
  const int i = rng.Int(0, static_cast<int>(colours.size()) - 1);
  return Hex(*(colours.begin() + i));
}

// --- a pen: element coordinates to design units, optionally mirrored ------------------------

struct Pen {
  // The point of the square where the element's (0, 0) lands. For standing things it is the ground
  // contact, for boats and water birds it is near the waterline, and for flying things it lies
  // somewhere inside the body, so negative y inside an element means up.
  Vec2 o;
  // Size factor for offsets and radii alike. An element 24 units tall in its own coordinates, such
  // as RoundTree, covers about 31 units at a factor of 1.3.
  double k = 1;
  double sx = 1;  // -1 mirrors the element left to right
  // Scales first, then moves to the origin. Mirroring affects x alone: with the origin at (80,
  // 74), a factor of 1.7 and sx at -1, the point (5, -25) becomes (71.5, 31.5), while without
  // mirroring it would be (88.5, 31.5).
  Vec2 operator()(double x, double y) const { return {o.x + sx * x * k, o.y + y * k}; }
  // Lengths leave sx out, so a radius or line width stays positive in a mirrored element. Use this
  // for sizes passed to shape functions that know nothing of the pen, such as Ring, Star or
  // Radial.
  double s(double v) const { return v * k; }
  Shape Dot(double x, double y, double r) const { return Circle((*this)(x, y), s(r)); }
  Shape Oval(double x, double y, double rx, double ry) const { return Ellipse((*this)(x, y), {s(rx), s(ry)}); }
  // Mirroring swaps the left and right corners: x from -4 to 9 turns into 4 and -9. The minimum
  // and maximum are therefore sorted out again after the mapping, so that RoundRect receives its
  // corners in the right order for either direction.
  Shape Box(double x0, double y0, double x1, double y1, double r = 0) const {
    Vec2 a = (*this)(x0, y0), b = (*this)(x1, y1);
    return RoundRect({std::fmin(a.x, b.x), std::fmin(a.y, b.y)}, {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}, s(r));
  }
  Shape Line(double x0, double y0, double x1, double y1, double r) const { return Capsule((*this)(x0, y0), (*this)(x1, y1), s(r)); }
  Shape Poly(std::initializer_list<Vec2> pts) const {
    std::vector<Vec2> out;
    for (Vec2 p : pts) out.push_back((*this)(p.x, p.y));
    return Polygon(out);
  }
  // The shape must already be in design units, that is, built by this same pen, while the pivot is
  // given in element coordinates and mapped here. A mirror image turns the other way, so the angle
  // is multiplied by sx: an ear tilted by 20 degrees tilts by -20 when the animal faces left.
  Shape Turn(Shape shape, double x, double y, double deg) const { return Rotate(std::move(shape), (*this)(x, y), deg * sx); }
  // Draws an open arc of radius r and half width hw. Because y points down, 90 degrees is the
  // bottom of the circle and 270 the top, so a range such as 30 to 150 gives a smile.
  Shape Band(double x, double y, double r, double hw, double a0, double a1) const {
    // Angles are mirrored with the element: a0..a1 measured from +x, clockwise on screen.
    if (sx < 0) {
      // Reflecting an angle left to right turns a into 180 - a, which also reverses the order of
      // the two ends. Swapping them keeps the start below the end: the cat's tail from -100 to 60
      // becomes 120 to 280, the same span of 160 degrees. Both values are computed before either
      // is stored, since each needs an original bound.
      const double b0 = 180 - a1, b1 = 180 - a0;
      a0 = b0;
      a1 = b1;
    }
    return Arc((*this)(x, y), s(r), s(hw), a0, a1);
  }
};

// --- settings ------------------------------------------------------------------------------

void Sky(Canvas& c, uint32_t top, uint32_t bottom) { c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(top)}, {1, Hex(bottom)}})); }
// The fraction says where the middle colour sits on the way down: the default of 0.55 puts it at y
// 55, and a scene with a low horizon passes 0.6.
void Sky3(Canvas& c, uint32_t top, uint32_t mid, uint32_t bottom, double at = 0.55) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(top)}, {at, Hex(mid)}, {1, Hex(bottom)}}));
}

/// Ground whose top edge rolls: y = base + a sin(...).
Shape Rolling(double base, double amp, double waves, double phase) {
  // The region below a sine curve, usable as a hill, dune, snowfield or sea bed. The third
  // argument counts full waves across the square and the phase is in radians. The bounds handed to
  // Below reach past the square on the left, right and bottom, and start one unit above the
  // highest crest. With a base of 70 and an amplitude of 6 the edge moves between 64 and 76 and
  // the bounds start at 63; fabs keeps that correct for a negative amplitude.
  return Below([=](double x) { return base + amp * std::sin(x / S * waves * 2 * kPi + phase); }, {-2, base - std::fabs(amp) - 1, S + 2, S + 2});
}

// Two overlapping ridges with independent random phases, the front one painted second. For a base
// of 72 the back edge lies between 62 and 70 and the front edge between 69 and 75, so the back
// ridge shows as a band above the front one. Uses two draws.
void Hills(Canvas& c, Rng& rng, double base, Rgba back, Rgba front) {
  c.Fill(Rolling(base - 6, 4, 1.1, rng.Range(0, 6)), back);
  c.Fill(Rolling(base, 3, 0.8, rng.Range(0, 6)), front);
}

// The halo has twice the disc's radius and fades to alpha 0 exactly at its rim, which hides the
// edge of the circle it fills. The disc goes on top, so the halo shows just outside it. Keep the
// radius in the fill and in the gradient equal, or the glow ends in a visible line.
void Sun(Canvas& c, Vec2 at, double r, Rgba colour = kSunYellow) {
  c.Fill(Circle(at, r * 2.0), Radial(at, r * 2.0, {{0, WithAlpha(colour, 0.45)}, {1, WithAlpha(colour, 0)}}));
  c.Fill(Circle(at, r), colour);
}

void Moon(Canvas& c, Vec2 at, double r) {
  c.Fill(Circle(at, r * 1.9), Radial(at, r * 1.9, {{0, WithAlpha(Hex(0xFFF3C4), 0.3)}, {1, WithAlpha(Hex(0xFFF3C4), 0)}}));
  // The crescent is a disc with a slightly smaller disc cut out towards the upper right. The
  // cutter's centre is about 0.65 r away and its radius is 0.85 r, so it reaches beyond the rim
  // and leaves an open sickle on the lower left. Since the bite is removed and not painted over,
  // sky and halo show through it.
  c.Fill(Subtract(Circle(at, r), Circle(at + Vec2{r * 0.55, -r * 0.35}, r * 0.85)), Hex(0xFFF0B5));
}

void FullMoon(Canvas& c, Vec2 at, double r) {
  c.Fill(Circle(at, r * 1.9), Radial(at, r * 1.9, {{0, WithAlpha(Hex(0xFFF3C4), 0.35)}, {1, WithAlpha(Hex(0xFFF3C4), 0)}}));
  c.Fill(Circle(at, r), Hex(0xFFF0C0));
  c.Fill(Circle(at + Vec2{-r * 0.3, -r * 0.2}, r * 0.2), Hex(0xF0DFA0));
  c.Fill(Circle(at + Vec2{r * 0.35, r * 0.3}, r * 0.14), Hex(0xF0DFA0));
}

// Scatters n stars between y 3 and yMax; yMax should be greater than 3. Nothing keeps them clear
// of other elements, so scenes call this right after the sky and let later fills cover the stars
// that are in the way.
void Stars(Canvas& c, Rng& rng, int n, double yMax) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(3, 97), rng.Range(3, yMax)};
    // One star in four, starting with the first, is a four-pointed sparkle: 14 stars contain four
    // of them, at 0, 4, 8 and 12. A sparkle uses one draw less than a round star, because its
    // opacity is fixed, so the number of draws depends on the position in the loop.
    if (i % 4 == 0)
      c.Fill(Star(p, rng.Range(1.6, 2.4), 0.6, 4, -90), kWhite, 0.9);
    else
      c.Fill(Circle(p, rng.Range(0.5, 1.0)), kWhite, rng.Range(0.5, 0.95));
  }
}

// Three puffs and a flat base joined into a single shape. The join matters because Cloud fills it
// with less than full opacity: separately filled circles would show darker or brighter overlaps.
// At size 1 it is 25 units wide and reaches from 9.5 above the given point to 6.5 below it.
Shape CloudShape(Vec2 at, double k) {
  return Union({Circle(at + Vec2{-7, 1} * k, 5.5 * k), Circle(at + Vec2{0, -2} * k, 7.5 * k), Circle(at + Vec2{7, 1} * k, 5.5 * k),
                RoundRect(at + Vec2{-12, 0} * k, at + Vec2{12, 6} * k, 3 * k)});
}
void Cloud(Canvas& c, Vec2 at, double k, double alpha = 0.95) { c.Fill(CloudShape(at, k), kWhite, alpha); }

// Water from y down to the bottom of the square, with short white crests on it. A count of 0 gives
// plain water and uses no draws, which suits SailSunset because it paints its own light on the
// sea.
void Sea(Canvas& c, Rng& rng, double y, uint32_t top, uint32_t deep, int crests) {
  // The rectangle starts at -1 and ends at S + 1 so that its left, right and bottom edges fall
  // outside the picture. Other full-width shapes here use the same margin.
  c.Fill(Rect({-1, y}, {S + 1, S + 1}), Linear({0, y}, {0, S}, {{0, Hex(top)}, {1, Hex(deep)}}));
  for (int i = 0; i < crests; ++i) {
    // Spreads the crests evenly between 5 units below the waterline and just above the bottom. For
    // water from y 64 with four crests the step is 30 / 4 = 7.5, which gives 69, 76.5, 84 and
    // 91.5. Only the horizontal position is random.
    const double cy = y + 5 + i * (S - y - 6) / std::fmax(1, crests);
    const double cx = rng.Range(8, 92);
    c.Fill(Capsule({cx - 7, cy}, {cx + 7, cy}, 0.8), kWhite, 0.55);
  }
}

// The same region as Rolling, filled to the bottom of the square and not just a strip, so it
// should be painted translucent when something below the edge has to stay visible.
Shape Waves(double y, double amp, double waves, double phase) { return Rolling(y, amp, waves, phase); }

void Grass(Canvas& c, double y, Rgba colour) { c.Fill(Rect({-1, y}, {S + 1, S + 1}), colour); }

// The three blades of a tuft share their root, and y0 and y1 limit that root; the tips reach up to
// 4 units higher.
void Tufts(Canvas& c, Rng& rng, int n, double y0, double y1, Rgba colour) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(4, 96), rng.Range(y0, y1)};
    c.Fill(Union({Capsule(p, p + Vec2{-1.5, -3}, 0.5), Capsule(p, p + Vec2{0, -4}, 0.5), Capsule(p, p + Vec2{1.5, -3}, 0.5)}), colour);
  }
}

// A drop starts at a random point and runs 4 units down and 1.2 to the left, so the rain slants.
// yMax limits the upper end of the drop, and the streak can reach 4 units lower.
void Rain(Canvas& c, Rng& rng, int n, double yMax) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(2, 98), rng.Range(2, yMax)};
    c.Fill(Capsule(p, p + Vec2{-1.2, 4}, 0.45), Hex(0xD6ECFF), 0.8);
  }
}

void Snowfall(Canvas& c, Rng& rng, int n, double yMax) {
  for (int i = 0; i < n; ++i) c.Fill(Circle({rng.Range(2, 98), rng.Range(2, yMax)}, rng.Range(0.6, 1.3)), kWhite, 0.9);
}

void Bubbles(Canvas& c, Rng& rng, int n, double y0, double y1) {
  for (int i = 0; i < n; ++i) {
    Vec2 p{rng.Range(4, 96), rng.Range(y0, y1)};
    double r = rng.Range(0.9, 2.2);
    c.Fill(Ring(p, r, 0.35), kWhite, 0.75);
    c.Fill(Circle(p + Vec2{-r * 0.35, -r * 0.35}, r * 0.25), kWhite, 0.8);
  }
}

// A count of 0 is allowed and paints nothing, and BicycleHill relies on that at richness 0. Each
// bird uses three draws: two for its place and one for its size.
void Birds(Canvas& c, Rng& rng, int n, double y0, double y1, Rgba colour) {
  for (int i = 0; i < n; ++i) {
    Vec2 b{rng.Range(10, 90), rng.Range(y0, y1)};
    double k = rng.Range(0.8, 1.2);
    // Each wing is the upper part of a circle. The left arc stops at 330 degrees and the right one
    // starts at 210, which puts both inner ends about 0.12 k beside the bird's own point and at
    // the same height, so the wings meet in the middle like a flat letter m.
    c.Fill(Union(Arc(b + Vec2{-2.2, 1.2} * k, 2.4 * k, 0.45 * k, 200, 330), Arc(b + Vec2{2.2, 1.2} * k, 2.4 * k, 0.45 * k, 210, 340)), colour);
  }
}

// --- plants --------------------------------------------------------------------------------

void RoundTree(Canvas& c, Vec2 foot, double k, Rgba leaf = kLeaf) {
  Pen p{foot, k};
  c.Fill(p.Box(-1.6, -12, 1.6, 0, 0.6), kWood);
  c.Fill(Union({p.Dot(0, -17, 7), p.Dot(-5, -12.5, 5), p.Dot(5, -12.5, 5.2)}), leaf);
  c.Fill(p.Dot(-2.5, -19.5, 2.2), Shade(leaf, 0.2), 0.7);
}

// Two stacked triangles on a short trunk, 22 k tall. Dark blue-green colours are passed in to use
// the same tree as a distant silhouette in night scenes.
void Pine(Canvas& c, Vec2 foot, double k, Rgba leaf = Hex(0x3F9A55), bool snow = false) {
  Pen p{foot, k};
  c.Fill(p.Box(-1.2, -4, 1.2, 0), kDarkWood);
  Shape lower = p.Poly({{0, -14}, {-7, -3.5}, {7, -3.5}});
  Shape upper = p.Poly({{0, -22}, {-5.2, -11}, {5.2, -11}});
  c.Fill(Union(lower, upper), leaf);
  // The white cap repeats the tip of the upper triangle. Its lower corners at 2.4 follow from the
  // slope: 5 units below the tip the triangle is 5.2 * 5 / 11, about 2.36, wide on either side. If
  // the tree's outline changes, the cap has to change with it or its corners stick out.
  if (snow) {
    c.Fill(p.Poly({{0, -22}, {-2.4, -17}, {2.4, -17}}), kWhite);
    c.Fill(Intersect(lower, p.Box(-8, -14, 8, -10.5)), kWhite, 0.95);
  }
}

void Palm(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  // A gently leaning trunk of overlapping rings, thinner towards the crown.
  for (int i = 0; i <= 8; ++i) {
    // The sideways offset grows with t squared, so the trunk starts upright and bends more towards
    // the top: 0 at the foot, 1.25 halfway and 5 at the crown. Nine rings stand 3 units apart and
    // are 3.8 tall, so they overlap and leave no gaps.
    const double t = i / 8.0;
    c.Fill(p.Oval(5 * t * t, -24 * t, 1.9 - t * 0.6, 1.9), i % 2 ? Hex(0xB07A4A) : Hex(0x9C6A3E));
  }
  const Vec2 top = p(5, -25);
  const Rgba leaf = Hex(0x3FA65A);
  for (int i = 0; i < 6; ++i) {
    const double a = -175 + i * 34.0;  // the fan is symmetric, so a mirrored palm needs no other angles
    // A leaf is centred 6 k from the crown and is 6.5 k long on either side, so its inner end
    // passes just beyond the crown's centre. That keeps the six leaves joined there; a greater
    // distance would detach them.
    const Vec2 mid = Polar(top, 6 * k, a);
    c.Fill(Rotate(Ellipse(mid, {6.5 * k, 1.7 * k}), mid, a + 12), i % 2 ? leaf : Shade(leaf, -0.12));
  }
  // Painted last so that the nuts cover the place where the leaves meet.
  c.Fill(Union(Circle(top + Vec2{-1, 1.5} * k, 1.4 * k), Circle(top + Vec2{1.2, 1.8} * k, 1.4 * k)), Hex(0x8A5A3C));
}

// The petals are circles set around the centre, the first one pointing up. With five petals
// neighbouring centres are about 0.73 r apart and each circle is 0.9 r wide, so they overlap into
// a closed ring; with three there would be gaps. The middle disc, at 0.36 r, covers the hole of
// 0.17 r that the ring leaves. The flower reaches about 1.07 r from its centre.
void Flower(Canvas& c, Vec2 at, double r, Rgba petal, Rgba middle = kSunYellow, int petals = 5) {
  std::vector<Shape> ps;
  for (int i = 0; i < petals; ++i) ps.push_back(Circle(Polar(at, r * 0.62, -90 + i * 360.0 / petals), r * 0.45));
  c.Fill(Union(std::move(ps)), petal);
  c.Fill(Circle(at, r * 0.36), middle);
}

// The head is centred at the top of the stem, so the total height is h plus about r. The leaf is
// placed at 40 percent of the stem and turned around its own centre, which keeps it in place for
// any height.
void StemFlower(Canvas& c, Vec2 foot, double h, double r, Rgba petal) {
  c.Fill(Capsule(foot, foot + Vec2{0, -h}, 0.55), Hex(0x3F9A55));
  c.Fill(Rotate(Ellipse(foot + Vec2{2.2, -h * 0.4}, {2.4, 1.0}), foot + Vec2{2.2, -h * 0.4}, -25), Hex(0x52C46A));
  Flower(c, foot + Vec2{0, -h}, r, petal);
}

// Only the stem follows h. The cup keeps its size and ends 5.5 units above the stem, so a tulip
// with h 5 is 10.5 units tall.
void Tulip(Canvas& c, Vec2 foot, double h, Rgba colour) {
  c.Fill(Capsule(foot, foot + Vec2{0, -h}, 0.6), Hex(0x3F9A55));
  c.Fill(Rotate(Ellipse(foot + Vec2{-2, -h * 0.35}, {2.6, 1.0}), foot + Vec2{-2, -h * 0.35}, 30), Hex(0x52C46A));
  const Vec2 t = foot + Vec2{0, -h};
  c.Fill(Union({Ellipse(t + Vec2{0, -1}, {2.6, 3.2}), Polygon({t + Vec2{-2.6, -2}, t + Vec2{-2.6, -5.2}, t + Vec2{-1, -3}}),
                Polygon({t + Vec2{2.6, -2}, t + Vec2{2.6, -5.2}, t + Vec2{1, -3}}), Polygon({t + Vec2{-1, -3}, t + Vec2{0, -5.5}, t + Vec2{1, -3}})}),
         colour);
}

void Sunflower(Canvas& c, Vec2 foot, double h, double r) {
  c.Fill(Capsule(foot, foot + Vec2{0, -h}, 0.8), Hex(0x3F9A55));
  c.Fill(Rotate(Ellipse(foot + Vec2{3, -h * 0.45}, {3.4, 1.4}), foot + Vec2{3, -h * 0.45}, -25), Hex(0x4FAF62));
  const Vec2 t = foot + Vec2{0, -h};
  std::vector<Shape> petals;
  // Each petal is an ellipse lying along x, placed at its angle and then turned by the same angle
  // around its own centre, so its long axis points away from the middle. The petals start at 0.33
  // r and the brown disc reaches 0.45 r, so the disc has to be painted after them to hide their
  // inner ends.
  for (int i = 0; i < 12; ++i) petals.push_back(Rotate(Ellipse(Polar(t, r * 0.75, i * 30.0), {r * 0.42, r * 0.17}), Polar(t, r * 0.75, i * 30.0), i * 30.0));
  c.Fill(Union(std::move(petals)), Hex(0xFFC93D));
  c.Fill(Circle(t, r * 0.45), Hex(0x8A5A3C));
  c.Fill(Circle(t + Vec2{-r * 0.12, -r * 0.12}, r * 0.15), Hex(0xA8764E));
}

void Mushroom(Canvas& c, Vec2 foot, double k, Rgba cap, bool door = false) {
  Pen p{foot, k};
  c.Fill(p.Box(-4, -9, 4, 0, 2), Hex(0xFFF1DE));
  // An ellipse cut off half a unit below its centre gives the cap a flat underside while it is
  // still at nearly full width. The stalk is painted before it, so the cap covers the stalk's top.
  c.Fill(Intersect(p.Oval(0, -9, 10, 8.5), p.Box(-11, -18, 11, -8.5)), cap);
  for (Vec2 d : {Vec2{-5, -13}, Vec2{1.5, -15.5}, Vec2{5.5, -11.5}}) c.Fill(p.Dot(d.x, d.y, 1.5), kWhite);
  if (door) {
    c.Fill(p.Box(-1.8, -5.5, 1.8, 0, 1.8), kWood);
    c.Fill(p.Dot(-2.6, -6.5, 0.9), Hex(0x7FD4FF));
  }
}

void Cactus(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  const Rgba green = Hex(0x3FA65A);
  // Trunk and arms are thick round-ended lines joined into one shape. Each arm is an upright piece
  // plus a horizontal one that ends on the trunk's centre line, so the connection has no gap.
  c.Fill(Union({p.Line(0, -2, 0, -20, 3.2), p.Line(-6, -9, -6, -14, 2), p.Line(-6, -9, 0, -9, 2), p.Line(6, -12, 6, -17, 2),
                p.Line(6, -12, 0, -12, 2)}),
         green);
  c.Fill(p.Line(-1, -4, -1, -18, 0.5), Shade(green, 0.2), 0.6);
  c.Fill(p.Dot(0, -23.5, 1.6), Hex(0xFF7EB8));
}

// --- buildings and things -------------------------------------------------------------------

void House(Canvas& c, Vec2 foot, double k, Rgba wall, Rgba roof, bool lit = false) {
  Pen p{foot, k};
  c.Fill(p.Box(-10, -14, 10, 0), wall);
  c.Fill(p.Poly({{-12.5, -13}, {0, -25}, {12.5, -13}}), roof);
  // The chimney goes on after the roof and has to end below the roof's slope. At its outer side, x
  // 8, the roof edge is at -25 + 8 * 0.96 = -17.32, and the chimney runs down to -17, so no sky
  // shows beneath it.
  c.Fill(p.Box(5, -24, 8, -17), Shade(roof, -0.2));
  c.Fill(p.Box(-2.5, -8, 2.5, 0, 0.6), kWood);
  const Rgba glass = lit ? Hex(0xFFE58A) : Hex(0x7FD4FF);
  c.Fill(p.Box(-8, -11, -4, -7), glass);
  c.Fill(p.Box(4, -11, 8, -7), glass);
}

void Lighthouse(Canvas& c, Vec2 foot, double k, bool beam) {
  Pen p{foot, k};
  c.Fill(p.Oval(0, 0, 11, 3.5), Hex(0x7A869C));
  Shape tower = p.Poly({{-5, 0}, {5, 0}, {3.4, -26}, {-3.4, -26}});
  c.Fill(tower, kWhite);
  // The two red stripes cover -10 to -6 and -20 to -16. They are plain boxes wider than the tower
  // and are cut with its outline, so they narrow with it without slopes of their own.
  for (double y : {-6.0, -16.0}) c.Fill(Intersect(tower, p.Box(-6, y - 4, 6, y)), Hex(0xE0594F));
  c.Fill(p.Box(-3.2, -31, 3.2, -26), Hex(0xFFD84D));
  c.Fill(p.Box(-4.2, -26.5, 4.2, -25.5), kInk);
  c.Fill(p.Poly({{-4.4, -31}, {4.4, -31}, {0, -36}}), Hex(0xE0594F));
  // Painted last and translucent, so the light lies over the lamp room and the sky. It goes to the
  // right and has a length of 40 k; BoatLighthouse stands the tower at x 80, so the beam leaves
  // the picture.
  if (beam) c.Fill(p.Poly({{3, -29.5}, {40, -38}, {40, -21}}), Hex(0xFFF1A8), 0.45);
}

// The given point lies within the hull, which reaches 2 k above and 3 k below it, so it should be
// put close to the waterline and after the sea has been painted. The small pennant and the larger
// sail are on the right and change sides when the boat is mirrored.
void Sailboat(Canvas& c, Vec2 at, double k, Rgba hull, Rgba sail, bool faceLeft = false) {
  Pen p{at, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Poly({{-11, -2}, {11, -2}, {8, 3}, {-8, 3}}), hull);
  c.Fill(p.Box(-0.6, -21, 0.6, -2), kDarkWood);
  c.Fill(p.Poly({{1, -20}, {1, -4}, {11, -4}}), sail);
  c.Fill(p.Poly({{-1, -16}, {-1, -4}, {-8, -4}}), Shade(sail, -0.08));
  c.Fill(p.Poly({{0.6, -21}, {5, -19.5}, {0.6, -18}}), Hex(0xFF6464));
}

void Rowboat(Canvas& c, Vec2 at, double k, Rgba hull) {
  Pen p{at, k};
  c.Fill(p.Poly({{-10, -2}, {10, -2}, {7, 2.5}, {-7, 2.5}}), hull);
  c.Fill(p.Box(-10, -2.6, 10, -1.4, 0.5), Shade(hull, 0.25));
  c.Fill(p.Line(-4, -5, 6, 3.5, 0.5), kDarkWood);
}

void Castle(Canvas& c, Vec2 foot, double k, Rgba stone, Rgba roof) {
  Pen p{foot, k};
  c.Fill(p.Box(-12, -14, 12, 0), stone);
  // Battlements 3 units wide with gaps of 2.5. The first starts at -12 and the last ends at 13,
  // beyond the wall's edge at 12, but the towers painted afterwards cover both ends.
  for (int i = 0; i < 5; ++i) c.Fill(p.Box(-12 + i * 5.5, -16, -9 + i * 5.5, -14), stone);
  for (double x : {-13.0, 13.0}) {
    c.Fill(p.Box(x - 3.5, -22, x + 3.5, 0), Shade(stone, -0.06));
    c.Fill(p.Poly({{x - 4.5, -22}, {x, -31}, {x + 4.5, -22}}), roof);
    c.Fill(p.Line(x, -31, x, -35, 0.35), kInk);
    c.Fill(p.Poly({{x, -35}, {x + 4, -34}, {x, -33}}), Hex(0xFFC93D));
  }
  c.Fill(p.Box(-3.5, -9, 3.5, 0, 3.5), kDarkWood);
  for (double x : {-8.0, 8.0}) c.Fill(p.Box(x - 1, -11, x + 1, -7, 1), kInk);
}

// The turn is in degrees. The four sails are a right angle apart, so the picture repeats after 90
// degrees, and WindmillTulips draws its angle from 0 to 90 to reach each possible position.
void Windmill(Canvas& c, Vec2 foot, double k, double turn) {
  Pen p{foot, k};
  c.Fill(p.Poly({{-5, 0}, {5, 0}, {3, -20}, {-3, -20}}), Hex(0xF4E6D0));
  c.Fill(p.Poly({{-4, -20}, {4, -20}, {0, -25}}), Hex(0xC0594F));
  c.Fill(p.Box(-1.4, -5, 1.4, 0, 1.4), kWood);
  const Vec2 hub = p(0, -20);
  for (int i = 0; i < 4; ++i) {
    const double a = turn + i * 90.0;
    // Every sail is built lying to the right of the hub and then swung around the hub, not around
    // its own centre. The thin spar below uses the same pivot and angle so that it stays in the
    // middle of the sail.
    c.Fill(Rotate(RoundRect(hub + Vec2{1.5, -1.6} * k, hub + Vec2{15, 1.6} * k, 0.5 * k), hub, a), kWhite);
    c.Fill(Rotate(Rect(hub + Vec2{1.5, -0.3} * k, hub + Vec2{15, 0.3} * k), hub, a), Hex(0xB0A090));
  }
  c.Fill(Circle(hub, 1.4 * k), kInk);
}

void Tent(Canvas& c, Vec2 foot, double k, Rgba colour) {
  Pen p{foot, k};
  c.Fill(p.Poly({{-12, 0}, {12, 0}, {0, -16}}), colour);
  c.Fill(p.Poly({{-3.5, 0}, {3.5, 0}, {0, -9}}), Shade(colour, -0.35));
  c.Fill(p.Line(0, -16, 0, -19, 0.4), kInk);
  c.Fill(p.Poly({{0, -19}, {3.5, -18}, {0, -17}}), Hex(0xFFC93D));
}

void Campfire(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  // The glow must come before logs and flames, or it would tint them. The flames are two drops,
  // each an oval joined with a triangle, the smaller yellow one over the orange one.
  c.Fill(p.Dot(0, -4, 9), Radial(p(0, -4), p.s(9), {{0, WithAlpha(Hex(0xFFB347), 0.5)}, {1, WithAlpha(Hex(0xFFB347), 0)}}));
  c.Fill(p.Turn(p.Box(-5, -1, 5, 1, 1), 0, 0, 20), kWood);
  c.Fill(p.Turn(p.Box(-5, -1, 5, 1, 1), 0, 0, -20), kDarkWood);
  c.Fill(Union(p.Oval(0, -4, 3.4, 4.4), p.Poly({{-2.6, -5}, {0, -11}, {2.6, -5}})), Hex(0xFF7A3A));
  c.Fill(Union(p.Oval(0, -3.2, 1.8, 2.6), p.Poly({{-1.4, -3.8}, {0, -7.5}, {1.4, -3.8}})), Hex(0xFFD84D));
}

void Igloo(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  // The upper half of a disc, standing flat on the ground line. The shape is kept because the
  // block joints below are cut with it and so end exactly on the dome's curve.
  Shape dome = Intersect(p.Dot(0, 0, 12), p.Box(-13, -13, 13, 0));
  c.Fill(dome, Hex(0xEAF4FC));
  for (double y : {-4.0, -8.0}) c.Fill(Intersect(dome, p.Box(-13, y - 0.3, 13, y + 0.3)), Hex(0xB8D0E6));
  c.Fill(Intersect(p.Dot(7, 0, 4.5), p.Box(2, -5, 12, 0)), Hex(0xD6E6F4));
  c.Fill(Intersect(p.Dot(7, 0, 2.8), p.Box(3, -3, 11, 0)), Hex(0x46506C));
}

// The given height is that of the wheel centres, not of the ground: the tyres reach 3.2 k lower.
// Allow for that when placing a car on a road. The headlight is on the right unless the car is
// mirrored.
void Car(Canvas& c, Vec2 at, double k, Rgba body, bool faceLeft = false) {
  Pen p{at, k, faceLeft ? -1.0 : 1.0};
  c.Fill(Union(p.Box(-12, -6, 12, 0, 2.5), p.Box(-7, -11, 5, -5, 3)), body);
  c.Fill(p.Box(-5.5, -9.8, -0.8, -6, 1), Hex(0xBFE9FF));
  c.Fill(p.Box(0.2, -9.8, 3.6, -6, 1), Hex(0xBFE9FF));
  c.Fill(p.Dot(11, -3.5, 1), Hex(0xFFE58A));
  for (double x : {-7.0, 7.0}) {
    c.Fill(p.Dot(x, 0, 3.2), kInk);
    c.Fill(p.Dot(x, 0, 1.3), Hex(0xC8CEDA));
  }
}

void Train(Canvas& c, Vec2 at, double k, Rgba engine, Rgba wagon) {
  Pen p{at, k};
  c.Fill(p.Box(-4, -11, 9, 0, 1.5), engine);
  c.Fill(p.Box(-4, -16, 3, -10, 1), Shade(engine, -0.15));
  c.Fill(p.Box(-2.5, -14.5, 1.5, -11.5, 0.6), Hex(0xBFE9FF));
  c.Fill(p.Box(5, -15, 8, -11), kInk);
  c.Fill(p.Poly({{9, -2}, {12, 0}, {9, 0}}), kInk);
  for (int w = 1; w <= 2; ++w) {
    // The wagons trail to the left in steps of 14: the first covers -18 to -6 and the second -32
    // to -20. The coupling painted with each one fills the 2 units up to the vehicle in front of
    // it.
    const double x0 = -4 - w * 14.0;
    c.Fill(p.Box(x0, -9, x0 + 12, 0, 1.2), wagon);
    c.Fill(p.Box(x0 + 2, -7.5, x0 + 10, -4, 0.6), Hex(0xBFE9FF));
    c.Fill(p.Box(x0 + 12, -3, x0 + 14, -2), kInk);
  }
  // The wheel positions are written out for an engine and exactly two wagons, so a different
  // number of wagons needs a different list. They come after the bodies so that the wheels lie in
  // front.
  for (double x : {-28.0, -20.0, -14.0, -6.0, 0.0, 6.0}) {
    c.Fill(p.Dot(x, 0, 2), kInk);
    c.Fill(p.Dot(x, 0, 0.7), Hex(0xC8CEDA));
  }
}

void HotAirBalloon(Canvas& c, Vec2 at, double k, Rgba a, Rgba b) {
  Pen p{at, k};
  // Envelope, stripes and basket reach from 17.5 k above the given point to 13 k below it. The
  // stripes are an ellipse and two side boxes cut with the envelope, which bends them to its
  // outline.
  Shape envelope = Union(p.Oval(0, -8, 9, 9.5), p.Poly({{-7.5, -3}, {7.5, -3}, {3, 5}, {-3, 5}}));
  c.Fill(envelope, a);
  c.Fill(Intersect(envelope, p.Oval(0, -6, 3.6, 14)), b);
  c.Fill(Intersect(envelope, Union(p.Box(-9.5, -12, -8, 6), p.Box(8, -12, 9.5, 6))), b);
  c.Fill(p.Oval(-3.5, -12, 1.6, 2.4), kWhite, 0.35);
  c.Fill(Union(p.Line(-2.6, 5, -2, 9, 0.3), p.Line(2.6, 5, 2, 9, 0.3)), kInk);
  c.Fill(p.Box(-2.6, 9, 2.6, 13, 0.8), kWood);
}

// The hand is a point in the square, not in the kite's own coordinates, so it stays where the
// scene puts it whatever the kite's size. The string has a fixed width too, while the tail scales
// with the kite.
void Kite(Canvas& c, Vec2 at, double k, Rgba a, Rgba b, Vec2 hand) {
  Pen p{at, k};
  Shape kite = p.Poly({{0, -9}, {6, 0}, {0, 10}, {-6, 0}});
  c.Fill(kite, a);
  // The second colour fills the upper left and lower right quarters. The two boxes meet at the
  // kite's centre and are cut with its outline, so the diamond's shape is defined in one place.
  c.Fill(Intersect(kite, Union(p.Box(-7, -10, 0, 0), p.Box(0, 0, 7, 11))), b);
  std::vector<Shape> tail;
  Vec2 from = p(0, 10);
  for (int i = 0; i < 5; ++i) {
    // Each piece starts where the last one ended and swings the other way, so the tail zigzags
    // between 0 and -2.5 k sideways while it drops 3.5 k a step, 17.5 k in all.
    Vec2 to = from + Vec2{(i % 2 ? 2.5 : -2.5) * k, 3.5 * k};
    tail.push_back(Capsule(from, to, 0.3 * k));
    from = to;
  }
  c.Fill(Union(std::move(tail)), kInk, 0.8);
  c.Fill(Capsule(p(0, 10), hand, 0.2), kInk, 0.6);
}

// The rocket is designed upright and each part is turned around the same point by the same angle.
// A new part has to get the same rotation, or it will stay upright while the rest leans. Positive
// angles turn clockwise, so 20 degrees leans the nose to the right.
void Rocket(Canvas& c, Vec2 at, double k, double deg, bool flame) {
  Pen p{at, k};
  std::vector<Shape> body{p.Box(-4, -10, 4, 8, 3.5), p.Poly({{-4, -8}, {0, -17}, {4, -8}})};
  const Shape hull = Union(body);
  const Shape fins = Union(p.Poly({{-4, 2}, {-8, 9}, {-4, 7}}), p.Poly({{4, 2}, {8, 9}, {4, 7}}));
  const Shape nose = Intersect(hull, p.Box(-5, -18, 5, -9));
  const Shape window = p.Dot(0, -3, 2.2);
  // Flame and fins are painted before the hull so that it hides their inner ends; nose, window
  // frame and glass follow because they lie on the hull.
  if (flame) c.Fill(Rotate(Union(p.Oval(0, 11.5, 2.8, 4.5), p.Poly({{-2.2, 11}, {0, 19}, {2.2, 11}})), at, deg), Hex(0xFF9F40));
  c.Fill(Rotate(fins, at, deg), Hex(0xFF6464));
  c.Fill(Rotate(hull, at, deg), Hex(0xEDEFF5));
  c.Fill(Rotate(nose, at, deg), Hex(0xFF6464));
  c.Fill(Rotate(Ring(p(0, -3), p.s(2.2), p.s(0.5)), at, deg), Hex(0xA9B3C1));
  c.Fill(Rotate(window, at, deg), Hex(0x4A9BF0));
}

// The ring has to pass behind the planet on one side and in front on the other, which a single
// fill cannot do. The upper half of the ring is painted before the disc and the lower half after
// it. The ring reaches 1.8 r from the centre: a planet with r 18 needs about 32 units on either
// side.
void Planet(Canvas& c, Vec2 at, double r, Rgba a, Rgba b, bool ring) {
  Shape ringBand = Rotate(Subtract(Ellipse(at, {r * 1.8, r * 0.45}), Ellipse(at, {r * 1.45, r * 0.3})), at, -15);
  // The rectangle covers everything above the ring's long axis. It is tilted by the same -15
  // degrees as the ring, so the cut runs along that axis and the two halves meet at the ends of
  // the ellipse.
  if (ring) c.Fill(Intersect(ringBand, Rotate(Rect(at + Vec2{-3 * r, -2 * r}, at + Vec2{3 * r, 0}), at, -15)), Hex(0xF2C6A0));
  c.Fill(Circle(at, r), Linear(at + Vec2{-r, -r}, at + Vec2{r, r}, {{0, a}, {1, b}}));
  // A slightly darker belt across the planet, cut with the disc so that it ends on the curve.
  c.Fill(Intersect(Circle(at, r), Rect(at + Vec2{-r, -r * 0.2}, at + Vec2{r, r * 0.05})), Shade(b, -0.1), 0.5);
  if (ring) c.Fill(Intersect(ringBand, Rotate(Rect(at + Vec2{-3 * r, 0}, at + Vec2{3 * r, 2 * r}), at, -15)), Hex(0xF2C6A0));
}

void Ufo(Canvas& c, Vec2 at, double k, bool beam) {
  Pen p{at, k};
  // The beam is painted first so that the saucer covers its upper end. It widens from 4 to 11 on
  // either side and ends 30 k below the given point.
  if (beam) c.Fill(p.Poly({{-4, 2}, {4, 2}, {11, 30}, {-11, 30}}), Hex(0xFFF1A8), 0.35);
  c.Fill(Intersect(p.Dot(0, -1, 5.5), p.Box(-6, -7, 6, -1)), Hex(0xA6E3F5), 0.9);
  c.Fill(p.Oval(0, 0, 12, 3.4), Hex(0xA9B3C1));
  c.Fill(p.Oval(0, -0.8, 12, 1.6), Hex(0xC9D1DD));
  for (double x : {-7.0, 0.0, 7.0}) c.Fill(p.Dot(x, 1, 1), Hex(0xFFD84D));
}

void Umbrella(Canvas& c, Vec2 top, double k, Rgba colour) {
  Pen p{top, k};
  Shape canopy = Intersect(p.Dot(0, 6, 12), p.Box(-13, -7, 13, 5.5));
  Shape scallop = Union({p.Dot(-8, 6, 4.2), p.Dot(0, 6, 4.2), p.Dot(8, 6, 4.2)});
  // Three circles bitten out of the lower edge leave the points of the cloth. The lighter panels
  // below are cut with the same remaining shape, so they follow the bites as well.
  c.Fill(Subtract(canopy, scallop), colour);
  c.Fill(Intersect(Subtract(canopy, scallop), Union(p.Box(-5, -8, -2.5, 6), p.Box(2.5, -8, 5, 6))), Shade(colour, 0.3));
  // The hook is the lower half of a circle centred 2 units left of the handle with a radius of 2,
  // so it starts exactly at the handle's end at (0, 20) and ends at (-4, 20).
  c.Fill(Union(p.Line(0, 0, 0, 20, 0.5), p.Band(-2, 20, 2, 0.5, 0, 180)), kInk);
}

void Lantern(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  c.Fill(p.Dot(0, 0, 7), Radial(at, p.s(7), {{0, WithAlpha(Hex(0xFFD27A), 0.55)}, {1, WithAlpha(Hex(0xFFD27A), 0)}}));
  c.Fill(p.Oval(0, 0, 3.4, 4.2), colour);
  c.Fill(p.Oval(0, 0, 1.2, 4.2), Shade(colour, 0.3), 0.8);
  c.Fill(Union(p.Box(-1.8, -5, 1.8, -3.8), p.Box(-1.8, 3.8, 1.8, 5)), Hex(0x6B4430));
}

void Cake(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  // The plate reaches a little below the foot line, so a cake placed at the table's edge height
  // appears to stand on the table top and not behind it.
  c.Fill(p.Oval(0, 0.5, 16, 2.4), kWhite);
  c.Fill(p.Box(-12, -9, 12, 0, 1.5), Hex(0xF6C1D6));
  c.Fill(p.Box(-9, -16, 9, -9, 1.5), Hex(0xFFE7F0));
  c.Fill(Union({p.Dot(-8, -9, 1.6), p.Dot(-3, -9, 1.6), p.Dot(3, -9, 1.6), p.Dot(8, -9, 1.6)}), Hex(0xFFE7F0));
  c.Fill(p.Box(-12, -4.5, 12, -3.5), Hex(0xE0594F), 0.8);
  for (double x : {-5.0, 0.0, 5.0}) {
    c.Fill(p.Box(x - 0.7, -21, x + 0.7, -16), Hex(0x7FC8F8));
    c.Fill(Union(p.Oval(x, -22.5, 1, 1.5), p.Poly({{x - 0.8, -22.6}, {x, -25}, {x + 0.8, -22.6}})), Hex(0xFFB03D));
  }
  c.Fill(p.Dot(0, -12.5, 1.6), Hex(0xE0344F));
}

void TeaCup(Canvas& c, Vec2 foot, double k, Rgba colour) {
  Pen p{foot, k};
  c.Fill(p.Oval(0, 0, 14, 2.6), kWhite);
  c.Fill(p.Band(10, -8, 4, 1.4, -80, 80), colour);
  // The cup is the lower half of an ellipse. The flat ellipse of tea painted next has the same
  // centre and width and covers the straight cut, which turns it into a rim seen from above.
  c.Fill(Intersect(p.Oval(0, -10, 11, 10), p.Box(-12, -10, 12, 0)), colour);
  c.Fill(p.Oval(0, -10, 11, 2.2), Hex(0xA8764E));
  c.Fill(p.Box(-11, -7, 11, -5.5), kWhite, 0.6);
  // Each wisp of steam is an S made of two half circles. The left half around -16 ends at -18.2
  // and the right half around -20.4 starts at -18.2, since the centres are twice the radius of 2.2
  // apart. Change the radius and the distance together.
  for (double x : {-4.0, 2.0}) c.Fill(Union(p.Band(x, -16, 2.2, 0.5, 90, 270), p.Band(x, -20.4, 2.2, 0.5, -90, 90)), kWhite, 0.7);
}

// The foot is the tip of the cone, so the point can be put into sand or against a table. The
// waffle lines overshoot on both sides and are cut with the cone.
void IceCream(Canvas& c, Vec2 foot, double k, Rgba a, Rgba b) {
  Pen p{foot, k};
  Shape cone = p.Poly({{-5, -12}, {5, -12}, {0, 0}});
  c.Fill(cone, Hex(0xE8B070));
  for (int i = 0; i < 3; ++i) c.Fill(Intersect(cone, p.Line(-6, -11 + i * 3.5, 6, -6 + i * 3.5, 0.3)), Hex(0xC08A4A));
  c.Fill(p.Dot(-2.5, -14, 4), a);
  c.Fill(p.Dot(2.5, -14, 4), b);
  c.Fill(p.Dot(0, -18.5, 4), Mix(a, kWhite, 0.4));
  c.Fill(p.Dot(0.5, -23.5, 1.4), Hex(0xE0344F));
}

void Strawberry(Canvas& c, Vec2 at, double k, Rng& rng) {
  Pen p{at, k};
  c.Fill(Union({p.Dot(-2.6, -1, 3.4), p.Dot(2.6, -1, 3.4), p.Poly({{-5.6, 0}, {5.6, 0}, {0, 7}})}), Hex(0xE0344F));
  // The seeds use twelve draws per strawberry, two for each of the six. The number of strawberries
  // painted therefore affects the random values that come after them.
  for (int i = 0; i < 6; ++i) c.Fill(p.Oval(rng.Range(-3.5, 3.5), rng.Range(-1.5, 3.5), 0.35, 0.55), Hex(0xFFE066));
  c.Fill(Star(p(0, -3.6), p.s(3.4), p.s(1.3), 5, -90, p.s(0.3)), Hex(0x3FA65A));
}

void Apple(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  c.Fill(Union(p.Dot(-1.6, 0, 3.2), p.Dot(1.6, 0, 3.2)), colour);
  c.Fill(p.Dot(-1.8, -1, 0.9), kWhite, 0.45);
  c.Fill(p.Line(0, -2.5, 0.6, -4.8, 0.35), kDarkWood);
  c.Fill(p.Turn(p.Oval(2, -4, 1.6, 0.7), 2, -4, -25), Hex(0x3FA65A));
}

void Pumpkin(Canvas& c, Vec2 foot, double k, bool face) {
  Pen p{foot, k};
  c.Fill(Union({p.Oval(-4, -6, 5, 6), p.Oval(4, -6, 5, 6), p.Oval(0, -6.3, 5, 6.3)}), Hex(0xF0892F));
  c.Fill(Union(p.Line(-4, -11, -4, -1, 0.3), p.Line(4, -11, 4, -1, 0.3)), Hex(0xC9661F), 0.7);
  c.Fill(p.Box(-1, -15, 1, -11.5, 0.5), Hex(0x5E8A3A));
  if (face) {
    // The face is one shape over the ribs. Without it the pumpkin is complete, and scenes use the
    // plain version for smaller ones in the background.
    c.Fill(Union({p.Poly({{-5, -8}, {-2, -8}, {-3.5, -10}}), p.Poly({{2, -8}, {5, -8}, {3.5, -10}}),
                  p.Poly({{-5, -5}, {5, -5}, {3, -2.5}, {-3, -2.5}})}),
           Hex(0xFFD84D));
  }
}

void Gift(Canvas& c, Vec2 foot, double k, Rgba box, Rgba ribbon) {
  Pen p{foot, k};
  c.Fill(p.Box(-5, -8, 5, 0, 0.6), box);
  c.Fill(p.Box(-5.6, -9.5, 5.6, -7.4, 0.5), Shade(box, 0.15));
  c.Fill(Union(p.Box(-0.9, -9.5, 0.9, 0), p.Box(-5, -5, 5, -3.6)), ribbon);
  c.Fill(Union(p.Oval(-2, -10.5, 2, 1.3), p.Oval(2, -10.5, 2, 1.3)), ribbon);
}

void Robot(Canvas& c, Vec2 foot, double k, Rgba metal, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Line(0, -27, 0, -23, 0.4), kInk);
  c.Fill(p.Dot(0, -27.5, 1.2), Hex(0xFF6464));
  c.Fill(p.Box(-6, -23, 6, -14, 2), metal);
  c.Fill(Union(p.Dot(-2.6, -18.5, 1.7), p.Dot(2.6, -18.5, 1.7)), kWhite);
  // Both pupils sit 0.3 to the right of the eye centres, so the robot looks towards its raised
  // arm. When it is mirrored, the glance changes sides along with the arm.
  c.Fill(Union(p.Dot(-2.3, -18.5, 0.8), p.Dot(2.9, -18.5, 0.8)), kInk);
  c.Fill(p.Box(-2.5, -15.8, 2.5, -15, 0.4), kInk);
  c.Fill(p.Box(-5, -13, 5, -4, 1.6), Shade(metal, -0.12));
  c.Fill(p.Dot(0, -8.5, 1.5), Hex(0xFFD84D));
  c.Fill(Union(p.Line(-5, -11, -8, -6, 1.1), p.Line(5, -11, 9, -13, 1.1)), metal);
  c.Fill(Union(p.Box(-4, -4, -1.2, 0, 0.6), p.Box(1.2, -4, 4, 0, 0.6)), kInk);
}

// The spout and the three drops are on the right and the handle is on the left. There is no
// mirrored form, so the thing to be watered belongs to the right of it.
void WateringCan(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  c.Fill(p.Box(-4, -4, 4, 3, 1), colour);
  c.Fill(p.Line(4, 1, 9, -3, 0.8), colour);
  c.Fill(p.Band(-4, -0.5, 3, 0.6, 90, 270), colour);
  for (int i = 0; i < 3; ++i) c.Fill(p.Line(9.5 + i * 0.8, -2 + i * 1.5, 10.5 + i * 0.8, 1 + i * 1.5, 0.25), Hex(0x7FC8F8));
}

void PaperPlane(Canvas& c, Vec2 at, double k, double deg) {
  Pen p{at, k};
  c.Fill(Rotate(p.Poly({{-8, 0}, {9, -4}, {-3, 3}}), at, deg), kWhite);
  c.Fill(Rotate(p.Poly({{-3, 3}, {9, -4}, {-4, 6}}), at, deg), Hex(0xD6E2F0));
}

void Chest(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  // A glow that fades to nothing at its own edge, painted before the chest so that it is seen
  // around it. The coins come last and overlap the line between lid and box.
  c.Fill(p.Dot(0, -6, 10), Radial(p(0, -6), p.s(10), {{0, WithAlpha(Hex(0xFFE58A), 0.6)}, {1, WithAlpha(Hex(0xFFE58A), 0)}}));
  c.Fill(p.Poly({{-8, -8}, {8, -8}, {7, -14}, {-7, -14}}), Hex(0xA8693E));
  c.Fill(p.Box(-8, -8, 8, 0, 0.6), Hex(0x8A5A3C));
  c.Fill(Union(p.Box(-8, -8.6, 8, -7.4), p.Box(-1.2, -9, 1.2, -5)), Hex(0xFFC23A));
  for (double x : {-4.0, 0.5, 4.0}) c.Fill(p.Dot(x, -9.5, 1.1), Hex(0xFFD84D));
}

void Anchor(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(Union({p.Line(0, -6, 0, 5, 0.7), p.Band(0, 1, 5, 0.7, 20, 160), Ring(p(0, -7.3), p.s(1.4), p.s(0.5)), p.Line(-2.5, -3, 2.5, -3, 0.6)}),
         Hex(0x5A6478));
}

// --- animals -------------------------------------------------------------------------------

/// A sitting cat seen from the front, the tail curled at its side.
void Cat(Canvas& c, Vec2 foot, double k, Rgba fur, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  // The tail comes before the body, which hides the end that joins it. Later parts follow from
  // back to front: body, head, ears, face and paws.
  c.Fill(p.Band(6, -3, 5, 1.3, -100, 60), fur);
  c.Fill(p.Oval(0, -5.5, 6, 6.5), fur);
  c.Fill(p.Dot(0, -14, 5), fur);
  c.Fill(Union(p.Poly({{-4.6, -16}, {-4.4, -22}, {-1.2, -18}}), p.Poly({{4.6, -16}, {4.4, -22}, {1.2, -18}})), fur);
  c.Fill(Union(p.Poly({{-3.9, -17}, {-3.9, -20.4}, {-2.2, -18.3}}), p.Poly({{3.9, -17}, {3.9, -20.4}, {2.2, -18.3}})), Hex(0xFFB3C8), 0.8);
  // Fur whose three colour channels add up to less than 1 counts as dark. Ink eyes would disappear
  // on it, so it gets light yellow ones.
  const Rgba eye = fur.r + fur.g + fur.b < 1.0 ? Hex(0xFFE066) : kInk;
  c.Fill(Union(p.Oval(-1.9, -14.5, 0.8, 1.1), p.Oval(1.9, -14.5, 0.8, 1.1)), eye);
  c.Fill(p.Poly({{-0.7, -12.8}, {0.7, -12.8}, {0, -12}}), Hex(0xFF7EB8));
  c.Fill(Union(p.Oval(-2.5, -0.6, 1.8, 1.2), p.Oval(2.5, -0.6, 1.8, 1.2)), Shade(fur, 0.15));
}

// Built facing right, with the nose at positive x and the tail at negative x. The other animals
// that take a direction follow the same rule, so faceLeft always means the mirrored drawing.
void Dog(Canvas& c, Vec2 foot, double k, Rgba fur, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  const Rgba ear = Shade(fur, -0.3);
  c.Fill(p.Line(-7, -9, -10, -13, 1), fur);
  c.Fill(p.Box(-8, -11, 5, -4, 3.5), fur);
  c.Fill(Union({p.Box(-7.5, -6, -5.5, 0, 1), p.Box(-3.5, -6, -1.5, 0, 1), p.Box(0.5, -6, 2.5, 0, 1), p.Box(3, -6, 5, 0, 1)}), fur);
  c.Fill(p.Dot(6, -13.5, 4.3), fur);
  c.Fill(p.Oval(9.2, -12, 2.6, 2), Shade(fur, 0.25));
  c.Fill(p.Dot(11.2, -12.6, 1), kInk);
  // The ear is painted after the head and hangs over it, turned around its own centre. The collar
  // at the end covers the joint between head and body.
  c.Fill(p.Turn(p.Oval(3.8, -13.5, 1.6, 3.3), 3.8, -13.5, 20), ear);
  c.Fill(p.Dot(6.8, -15, 0.75), kInk);
  c.Fill(p.Box(2.5, -10.5, 6.5, -9.3, 0.5), Hex(0xE0594F));
}

void Fox(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  const Rgba orange = Hex(0xF0892F);
  // The tail and its white tip are painted first because they lie behind the body. The tip is
  // placed by hand at the lower end of the turned tail, so a change of the tail's angle has to
  // move it.
  c.Fill(p.Turn(p.Oval(-9, -5, 6, 2.6), -9, -5, 25), orange);
  c.Fill(p.Dot(-13.5, -2.8, 1.8), kWhite);
  c.Fill(p.Oval(0, -6, 6, 5), orange);
  c.Fill(p.Oval(1.2, -4.5, 3, 3.3), kWhite);
  c.Fill(Union(p.Box(-3, -3, -1.3, 0, 0.6), p.Box(1.5, -3, 3.2, 0, 0.6)), Hex(0x3A2E2A));
  c.Fill(p.Poly({{1, -16}, {9, -11}, {1, -7}, {-3, -11}}), orange);
  c.Fill(p.Poly({{3.5, -11}, {9, -11}, {3.5, -8}}), kWhite);
  c.Fill(Union(p.Poly({{-2.5, -13}, {-2, -19}, {1.3, -15}}), p.Poly({{1.5, -15}, {3.5, -19.5}, {4.3, -13.8}})), orange);
  c.Fill(p.Dot(9, -11, 0.8), kInk);
  c.Fill(p.Dot(2.6, -12.6, 0.65), kInk);
}

void Rabbit(Canvas& c, Vec2 foot, double k, Rgba fur, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Dot(-6, -4, 2.2), kWhite);
  c.Fill(p.Oval(-1, -5, 5.5, 5), fur);
  c.Fill(p.Dot(4, -10, 3.6), fur);
  c.Fill(Union(p.Turn(p.Oval(2.4, -16, 1.3, 4.2), 2.4, -16, -12), p.Turn(p.Oval(5, -16, 1.3, 4.2), 5, -16, 12)), fur);
  // The pink inner ears repeat the centres and angles of the outer ones and differ only in size.
  // Keep the two lines in step, or the pink slips out of the ear.
  c.Fill(Union(p.Turn(p.Oval(2.4, -16, 0.6, 3), 2.4, -16, -12), p.Turn(p.Oval(5, -16, 0.6, 3), 5, -16, 12)), Hex(0xFFB3C8));
  c.Fill(p.Dot(5.2, -10.6, 0.7), kInk);
  c.Fill(p.Dot(7.4, -9.4, 0.6), Hex(0xFF7EB8));
  c.Fill(p.Oval(2, -0.6, 2.6, 1), Shade(fur, 0.1));
}

// Seen from the front and symmetric, hence no direction argument. The lighter belly, inner ears
// and muzzle are shades of the fur, so any fur colour gives a matching set.
void Bear(Canvas& c, Vec2 foot, double k, Rgba fur) {
  Pen p{foot, k};
  c.Fill(p.Oval(0, -7, 8, 7.5), fur);
  c.Fill(p.Oval(0, -5.5, 4.8, 5), Shade(fur, 0.3));
  c.Fill(p.Dot(0, -17, 5.8), fur);
  c.Fill(Union(p.Dot(-4.5, -21.5, 2.2), p.Dot(4.5, -21.5, 2.2)), fur);
  c.Fill(Union(p.Dot(-4.5, -21.5, 1.1), p.Dot(4.5, -21.5, 1.1)), Shade(fur, 0.3));
  c.Fill(p.Oval(0, -15, 2.6, 2), Shade(fur, 0.35));
  c.Fill(p.Oval(0, -15.8, 1, 0.7), kInk);
  c.Fill(Union(p.Dot(-2.2, -18.5, 0.75), p.Dot(2.2, -18.5, 0.75)), kInk);
  c.Fill(Union(p.Oval(-4.5, -0.8, 2.6, 1.6), p.Oval(4.5, -0.8, 2.6, 1.6)), Shade(fur, -0.1));
}

void Owl(Canvas& c, Vec2 foot, double k, Rgba body) {
  Pen p{foot, k};
  c.Fill(Union(p.Poly({{-5.5, -15}, {-5, -20}, {-2, -16.5}}), p.Poly({{5.5, -15}, {5, -20}, {2, -16.5}})), body);
  c.Fill(p.Oval(0, -9, 6.5, 9), body);
  c.Fill(p.Oval(0, -6, 4, 5.5), Shade(body, 0.35));
  for (double x : {-2.7, 2.7}) {
    c.Fill(p.Dot(x, -13, 2.4), kWhite);
    c.Fill(p.Dot(x, -13, 1.1), kInk);
  }
  c.Fill(p.Poly({{-0.9, -11.4}, {0.9, -11.4}, {0, -9.6}}), Hex(0xFFB03D));
  c.Fill(Union(p.Oval(-1.6, 0, 1.2, 0.7), p.Oval(1.6, 0, 1.2, 0.7)), Hex(0xFFB03D));
}

void Bird(Canvas& c, Vec2 foot, double k, Rgba body, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Poly({{-4, -4}, {-8, -5.5}, {-7.5, -2.5}}), Shade(body, -0.2));
  c.Fill(p.Oval(0, -4, 4.5, 3.4), body);
  c.Fill(p.Dot(3.4, -6.6, 2.4), body);
  // The wing is a darker shade of the body colour and is tilted around its own centre; it has to
  // follow the body or it would be covered.
  c.Fill(p.Turn(p.Oval(-0.5, -4.3, 2.8, 1.6), -0.5, -4.3, -15), Shade(body, -0.15));
  c.Fill(p.Poly({{5.5, -7.2}, {7.6, -6.4}, {5.5, -5.6}}), Hex(0xFFB03D));
  c.Fill(p.Dot(4, -7.2, 0.55), kInk);
  c.Fill(Union(p.Line(-0.5, -1, -0.8, 0, 0.25), p.Line(1, -1, 0.8, 0, 0.25)), Hex(0xFFB03D));
}

// The white front is shifted slightly towards the facing side on both body and head, which turns
// the bird a little sideways and leaves dark plumage visible along its back.
void Penguin(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Oval(0, -8, 5, 8), Hex(0x2E3447));
  c.Fill(p.Oval(0.8, -6.8, 3.3, 6.2), kWhite);
  c.Fill(p.Dot(0.3, -14.5, 3.6), Hex(0x2E3447));
  c.Fill(p.Oval(1.3, -14.3, 2, 2.3), kWhite);
  c.Fill(p.Dot(1.8, -14.8, 0.6), kInk);
  c.Fill(p.Poly({{3.2, -14}, {5.8, -13.2}, {3.2, -12.6}}), Hex(0xFFB03D));
  c.Fill(p.Turn(p.Oval(-4.2, -8, 1.3, 4), -4.2, -8, 15), Hex(0x2E3447));
  c.Fill(Union(p.Oval(-1.6, 0, 1.8, 0.8), p.Oval(2, 0, 1.8, 0.8)), Hex(0xFFB03D));
}

// Takes a point on the water and not a foot. The body's lower edge is 0.8 k below that point, so
// the duck seems to lie in the water and no legs are drawn.
void Duck(Canvas& c, Vec2 water, double k, bool faceLeft = false) {
  Pen p{water, k, faceLeft ? -1.0 : 1.0};
  c.Fill(Union(p.Oval(0, -3, 7, 3.8), p.Poly({{-6, -4}, {-9, -7}, {-5, -2}})), Hex(0xFFD84D));
  c.Fill(p.Dot(4.5, -8, 3.2), Hex(0xFFD84D));
  c.Fill(p.Oval(8, -7.6, 2.2, 1), Hex(0xFF9F40));
  c.Fill(p.Dot(5.3, -8.8, 0.6), kInk);
  c.Fill(p.Turn(p.Oval(-1, -3.5, 3.5, 1.8), -1, -3.5, -10), Hex(0xF2C231));
}

void Frog(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  const Rgba green = Hex(0x5DBB4A);
  c.Fill(Union(p.Oval(-5, -1, 3.5, 1.5), p.Oval(5, -1, 3.5, 1.5)), Shade(green, -0.15));
  c.Fill(p.Oval(0, -5, 7, 5), green);
  c.Fill(p.Oval(0, -3.5, 4.5, 3), Hex(0xD9F2B0));
  for (double x : {-3.6, 3.6}) {
    c.Fill(p.Dot(x, -10, 2.4), green);
    c.Fill(p.Dot(x, -10.3, 1.4), kWhite);
    c.Fill(p.Dot(x, -10.3, 0.7), kInk);
  }
  // Angles from 30 to 150 degrees are the lower part of the circle, because 90 points down, so the
  // mouth curves upwards at its ends.
  c.Fill(p.Band(0, -8, 3, 0.35, 30, 150), kInk, 0.8);
}

void Turtle(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  const Rgba skin = Hex(0x8BC97A);
  c.Fill(Union({p.Oval(-5, -1, 2.2, 1.4), p.Oval(4, -1, 2.2, 1.4), p.Dot(9, -4, 2.6), p.Poly({{-8, -2}, {-10.5, -1.5}, {-8, -0.8}})}), skin);
  // The shell is an ellipse cut flat near its bottom. Legs, head and tail were painted before it
  // and stick out from beneath, and the rim added later hides the cut.
  c.Fill(Intersect(p.Oval(0, -2, 8, 7), p.Box(-9, -10, 9, -1.5)), Hex(0x3F9A55));
  for (Vec2 d : {Vec2{-3.5, -4.2}, Vec2{0, -6.3}, Vec2{3.5, -4.2}}) c.Fill(p.Dot(d.x, d.y, 1.6), Hex(0x6BBF5A));
  c.Fill(p.Box(-8.5, -2.6, 8.5, -1.3, 0.6), Hex(0x2F7D45));
  c.Fill(p.Dot(10, -4.6, 0.55), kInk);
}

void Snail(Canvas& c, Vec2 foot, double k, Rgba shell) {
  Pen p{foot, k};
  c.Fill(Union(p.Box(-8, -3, 7, 0, 1.5), p.Line(6, -2, 7.5, -7, 1.2)), Hex(0xF0D2A0));
  c.Fill(Union(p.Line(7.3, -7, 6.5, -10, 0.3), p.Line(7.8, -7, 9, -9.8, 0.3)), Hex(0xC8A070));
  c.Fill(Union(p.Dot(6.5, -10.2, 0.6), p.Dot(9.1, -10, 0.6)), kInk);
  c.Fill(p.Dot(-1, -7, 6), shell);
  // The spiral is suggested by an arc of 300 degrees with a dot inside it, both in one darker
  // shade of the shell colour.
  c.Fill(Union(p.Band(-1, -7, 3.8, 0.6, -200, 100), p.Dot(-0.6, -7.2, 1.4)), Shade(shell, -0.25));
}

void Butterfly(Canvas& c, Vec2 at, double k, Rgba a, Rgba b) {
  Pen p{at, k};
  c.Fill(Union(p.Turn(p.Oval(-3, -2.5, 3, 3.6), -3, -2.5, -25), p.Turn(p.Oval(3, -2.5, 3, 3.6), 3, -2.5, 25)), a);
  c.Fill(Union(p.Oval(-2.4, 2.4, 2, 2.2), p.Oval(2.4, 2.4, 2, 2.2)), b);
  c.Fill(Union(p.Dot(-3.4, -3, 1), p.Dot(3.4, -3, 1)), kWhite, 0.7);
  c.Fill(p.Line(0, -4, 0, 4, 0.6), kInk);
  c.Fill(Union(p.Line(0, -4, -1.6, -6.5, 0.2), p.Line(0, -4, 1.6, -6.5, 0.2)), kInk);
}

void Bee(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(Union(p.Oval(-1, -3.2, 2.2, 2.8), p.Oval(1.8, -3, 2, 2.6)), kWhite, 0.8);
  Shape body = p.Oval(0, 0, 4, 2.8);
  c.Fill(body, Hex(0xFFC93D));
  // The stripes are boxes taller than the body, cut with it. The wings were painted earlier, so
  // the body covers their lower ends.
  c.Fill(Intersect(body, Union(p.Box(-1.6, -3, -0.4, 3), p.Box(1, -3, 2.2, 3))), kInk);
  c.Fill(p.Dot(3.8, -0.6, 0.5), kInk);
  c.Fill(p.Poly({{-4, -0.5}, {-5.6, 0}, {-4, 0.6}}), kInk);
}

void Fish(Canvas& c, Vec2 at, double k, Rgba body, bool faceLeft = false) {
  Pen p{at, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Poly({{-4, 0}, {-8, -3.6}, {-8, 3.6}}), Shade(body, -0.15));
  c.Fill(p.Oval(0, 0, 5.5, 3.6), body);
  c.Fill(p.Poly({{-1, -3}, {1.5, -5.2}, {2, -3}}), Shade(body, -0.15));
  c.Fill(p.Band(1.2, 0, 2.6, 0.35, -70, 70), Shade(body, -0.2), 0.7);
  c.Fill(p.Dot(3.3, -0.8, 0.9), kWhite);
  c.Fill(p.Dot(3.5, -0.8, 0.45), kInk);
}

// The whale faces left: the eye is at -7 and the tail fin at 12 to 19. It has no direction
// argument, so a scene needs free space for the tail on the right.
void Whale(Canvas& c, Vec2 at, double k, Rgba body, bool spout) {
  Pen p{at, k};
  c.Fill(p.Poly({{12, -3}, {19, -9}, {18, 0}}), body);
  c.Fill(Union(p.Oval(0, -3, 13, 7.5), p.Oval(10, -1, 5, 3.5)), body);
  // The lighter belly is the part of the main body below -1, taken from the same ellipse so that
  // both share their lower edge.
  c.Fill(Intersect(p.Oval(0, -3, 13, 7.5), p.Box(-14, -1, 14, 5)), Shade(body, 0.45));
  c.Fill(p.Dot(-7, -5, 1), kInk);
  c.Fill(p.Band(-8.5, -2.5, 3, 0.4, 30, 120), kInk, 0.7);
  if (spout) {
    c.Fill(Union({p.Line(-2, -10, -2, -15, 0.7), p.Dot(-4.2, -16, 1.6), p.Dot(0.2, -16, 1.6), p.Dot(-2, -17, 1.6)}), Hex(0xBFE9FF));
  }
}

void Octopus(Canvas& c, Vec2 at, double k, Rgba body) {
  Pen p{at, k};
  // Five arms that curl alternately left and right. They start inside the area that the head
  // covers afterwards, so their upper ends need no finish.
  for (int i = 0; i < 5; ++i) {
    const double x = -6 + i * 3.0;
    c.Fill(Union(p.Line(x, 0, x + (i % 2 ? 1.5 : -1.5), 7, 1.2), p.Dot(x + (i % 2 ? 2.6 : -2.6), 7.6, 1)), body);
  }
  c.Fill(Union(p.Oval(0, -6, 7.5, 8), p.Box(-7.5, -4, 7.5, 1.5, 2)), body);
  c.Fill(Union(p.Dot(-2.8, -4, 1.8), p.Dot(2.8, -4, 1.8)), kWhite);
  c.Fill(Union(p.Dot(-2.5, -3.8, 0.9), p.Dot(3.1, -3.8, 0.9)), kInk);
  c.Fill(p.Oval(-3, -10, 1.4, 2), kWhite, 0.35);
}

void Crab(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  const Rgba red = Hex(0xE8553F);
  // The loops over -1 and 1 paint the left and right half from one set of numbers. Each side has
  // three legs, with both ends rising a little from one leg to the next.
  for (int s : {-1, 1})
    for (int i = 0; i < 3; ++i) c.Fill(p.Line(s * 4.0, -2 - i * 1.2, s * 8.0, 0 - i * 0.8, 0.45), red);
  c.Fill(Union(p.Line(-4, -5, -7, -9, 0.6), p.Line(4, -5, 7, -9, 0.6)), red);
  // The claw is a disc with a wedge removed, whose point is the disc's centre and whose opening is
  // at the top.
  for (int s : {-1, 1}) c.Fill(Subtract(p.Dot(s * 7.5, -10.5, 2.4), p.Poly({{s * 7.5, -10.5}, {s * 9.5, -14}, {s * 5.5, -14}})), red);
  c.Fill(p.Oval(0, -4, 5.6, 3.6), red);
  c.Fill(Union(p.Line(-1.5, -7, -1.5, -9, 0.3), p.Line(1.5, -7, 1.5, -9, 0.3)), red);
  c.Fill(Union(p.Dot(-1.5, -9.3, 0.9), p.Dot(1.5, -9.3, 0.9)), kWhite);
  c.Fill(Union(p.Dot(-1.5, -9.3, 0.45), p.Dot(1.5, -9.3, 0.45)), kInk);
}

void Starfish(Canvas& c, Vec2 at, double k, Rgba colour) {
  // A start angle of -80 in place of -90 leans the star by 10 degrees, so it looks dropped and not
  // placed upright.
  c.Fill(Star(at, 4 * k, 1.8 * k, 5, -80, 0.8 * k), colour);
  c.Fill(Circle(at, 0.5 * k), Shade(colour, 0.4));
}

void Jellyfish(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  // Tentacles first, then the bell over their upper ends. Both are translucent, so the background
  // tints them.
  for (int i = 0; i < 4; ++i) {
    const double x = -3 + i * 2.0;
    c.Fill(Union(p.Line(x, 0, x + 1, 4, 0.35), p.Line(x + 1, 4, x - 0.5, 8, 0.35)), colour, 0.7);
  }
  c.Fill(Intersect(p.Oval(0, 0, 5, 5.5), p.Box(-6, -6, 6, 0.6)), colour, 0.9);
  c.Fill(p.Oval(-1.6, -2.8, 1.3, 1.6), kWhite, 0.5);
}

void Seaweed(Canvas& c, Vec2 foot, double h, Rgba colour) {
  std::vector<Shape> parts;
  Vec2 from = foot;
  for (int i = 0; i < 5; ++i) {
    // Five pieces of equal height add up to exactly h, while the plant sways between 0 and 1.5
    // units to the left. Sway and thickness do not grow with h, so a taller plant looks more
    // slender.
    Vec2 to = from + Vec2{(i % 2 ? 1.5 : -1.5), -h / 5};
    parts.push_back(Capsule(from, to, 1.0));
    from = to;
  }
  c.Fill(Union(std::move(parts)), colour);
}

void Coral(Canvas& c, Vec2 foot, double k, Rgba colour) {
  Pen p{foot, k};
  c.Fill(Union({p.Line(0, 0, 0, -8, 1.2), p.Line(0, -4, -4, -9, 1), p.Line(0, -5, 4, -10, 1), p.Line(-4, -9, -5, -12, 0.9),
                p.Line(4, -10, 5.5, -12.5, 0.9)}),
         colour);
}

void Swan(Canvas& c, Vec2 water, double k, bool faceLeft = false) {
  Pen p{water, k, faceLeft ? -1.0 : 1.0};
  c.Fill(Union(p.Oval(-1, -3, 7.5, 3.6), p.Poly({{-7, -4}, {-10, -8}, {-4, -5}})), kWhite);
  c.Fill(Union(p.Line(4, -4, 6.2, -12, 1.1), p.Dot(6.6, -12.8, 1.8)), kWhite);
  c.Fill(p.Poly({{8.2, -13.4}, {10.4, -12.6}, {8.2, -11.8}}), Hex(0xFF9F40));
  c.Fill(p.Dot(7, -13.4, 0.45), kInk);
  c.Fill(p.Turn(p.Oval(-2, -4, 4, 1.8), -2, -4, -12), Hex(0xE6ECF5));
}

void Hedgehog(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  std::vector<Shape> spines;
  for (int i = 0; i < 9; ++i) {
    // Nine spines from 190 to 334 degrees cover the back. Each is a triangle 16 degrees wide at
    // its base while the step is 18, which leaves small notches between them. The body painted
    // next hides the bases.
    const double a = 190 + i * 18.0;
    spines.push_back(Polygon({Polar(p(-1, -3), p.s(5.5), a - 8), Polar(p(-1, -3), p.s(8.5), a), Polar(p(-1, -3), p.s(5.5), a + 8)}));
  }
  c.Fill(Union(std::move(spines)), Hex(0x6B4E3A));
  c.Fill(Intersect(p.Oval(-1, -3, 7, 5.5), p.Box(-9, -9, 8, 0)), Hex(0x8A6A50));
  c.Fill(p.Poly({{4, -5}, {9, -1.5}, {4, 0}}), Hex(0xE8C9A0));
  c.Fill(p.Dot(9, -1.6, 0.7), kInk);
  c.Fill(p.Dot(5.5, -3.6, 0.5), kInk);
}

void Chick(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Oval(0, -3.2, 3.6, 3.2), Hex(0xFFE066));
  c.Fill(p.Dot(1.4, -6.8, 2.4), Hex(0xFFE066));
  c.Fill(p.Poly({{3.4, -7.2}, {5, -6.6}, {3.4, -6}}), Hex(0xFF9F40));
  c.Fill(p.Dot(2.2, -7.3, 0.45), kInk);
  c.Fill(p.Turn(p.Oval(-1, -3.4, 1.8, 1.1), -1, -3.4, -20), Hex(0xF5C842));
}

void Cow(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(Union({p.Box(-8, -6, -6.5, 0, 0.6), p.Box(-4.5, -6, -3, 0, 0.6), p.Box(3, -6, 4.5, 0, 0.6), p.Box(6, -6, 7.5, 0, 0.6)}), Hex(0xEDEAE4));
  Shape body = p.Box(-9, -13, 8, -5, 3.5);
  c.Fill(body, kWhite);
  // The two spots are ellipses that overlap the body's outline and are cut with it, so they never
  // show outside the hide.
  c.Fill(Intersect(body, Union(p.Oval(-4, -11, 3, 2.4), p.Oval(3, -7, 2.6, 2.2))), kInk);
  c.Fill(p.Line(-9, -11, -11, -7, 0.4), kInk);
  c.Fill(p.Box(7, -16, 13, -9, 2.5), kWhite);
  c.Fill(p.Box(9.5, -12, 13.5, -8.6, 1.6), Hex(0xFFB3C8));
  c.Fill(Union(p.Line(7.6, -16, 6.6, -18, 0.5), p.Line(11.4, -16, 12.4, -18, 0.5)), Hex(0xE8D6B0));
  c.Fill(p.Dot(10, -14, 0.6), kInk);
}

void Snowman(Canvas& c, Vec2 foot, double k, Rgba scarf) {
  Pen p{foot, k};
  c.Fill(p.Dot(0, -7, 7.5), kWhite);
  c.Fill(p.Dot(0, -18, 5.5), kWhite);
  c.Fill(Union(p.Box(-5, -24, 5, -22.6), p.Box(-3.4, -30, 3.4, -23.5, 0.5)), kInk);
  c.Fill(p.Poly({{0, -18.5}, {5.5, -17.5}, {0, -16.8}}), Hex(0xFF9F40));
  c.Fill(Union(p.Dot(-1.8, -19.8, 0.65), p.Dot(1.8, -19.8, 0.65)), kInk);
  c.Fill(Union(p.Box(-5, -13.8, 5, -12, 0.9), p.Box(1.5, -13, 3.5, -8, 0.8)), scarf);
  c.Fill(Union(p.Dot(0, -9, 0.7), p.Dot(0, -5.5, 0.7)), kInk);
  c.Fill(Union(p.Line(-5, -10, -10, -14, 0.45), p.Line(5, -10, 10, -14, 0.45)), kWood);
}

void Mitten(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  c.Fill(Union(p.Box(-3, -4, 3, 4, 3), p.Turn(p.Oval(-3.5, 0, 1.4, 2.4), -3.5, 0, -30)), colour);
  c.Fill(p.Box(-3.2, 3, 3.2, 5.5, 0.8), kWhite);
}

void Sled(Canvas& c, Vec2 foot, double k, Rgba colour) {
  Pen p{foot, k};
  c.Fill(p.Box(-8, -4, 8, -2.4, 0.8), colour);
  c.Fill(Union(p.Line(-6, -2.4, -6, 0, 0.4), p.Line(6, -2.4, 6, 0, 0.4)), kInk);
  // The band closes the runner's front end with a half circle, starting at the runner's height and
  // rising 4 units.
  c.Fill(Union(p.Line(-9, 0, 8, 0, 0.5), p.Band(8, -2, 2, 0.5, -90, 90)), kInk);
}

void Bridge(Canvas& c, double x0, double x1, double y, Rgba colour) {
  const double mid = (x0 + x1) / 2, half = (x1 - x0) / 2;
  c.Fill(Rect({x0, y - 2.5}, {x1, y}), colour);
  // One arch is cut from a wall 10 units high. The ellipse is centred on the wall's lower edge and
  // is 8.5 high, so 1.5 units of wall remain beneath the deck at the middle. For a bridge from -2
  // to 102 the opening reaches from x 2 to x 98.
  c.Fill(Subtract(Rect({x0 + 2, y}, {x1 - 2, y + 10}), Ellipse({mid, y + 10}, {half - 4, 8.5})), Shade(colour, -0.1));
  for (double x = x0 + 2; x <= x1 - 2; x += 5) c.Fill(Rect({x - 0.4, y - 6}, {x + 0.4, y - 2.5}), colour);
  c.Fill(Rect({x0, y - 6.5}, {x1, y - 5.6}), colour);
}

// Six houses at fixed places with widths of 13, 16 and 19 in turn. The height is random: 10 to 18
// units of wall above y and 6 more for the gable. The walls run down to the bottom of the square,
// so whatever stands in front has to be painted later.
void Rooftops(Canvas& c, double y, Rgba colour, Rng& rng, bool lit) {
  const double xs[] = {-2, 14, 30, 52, 70, 88};
  for (int i = 0; i < 6; ++i) {
    const double w = 13 + (i % 3) * 3, h = 10 + rng.Range(0, 8);
    const double x = xs[i];
    c.Fill(Union(Rect({x, y - h}, {x + w, S + 1}), Polygon({{x - 1, y - h}, {x + w / 2, y - h - 6}, {x + w + 1, y - h}})), Shade(colour, i % 2 ? 0.06 : 0));
    // A window appears unless the draw gives 0, so about two in three are there. The draw is made
    // for either value of lit, which only changes the glass colour.
    for (int j = 0; j < 2; ++j)
      if (rng.Int(0, 2)) c.Fill(Rect({x + 3 + j * 5, y - h + 4}, {x + 5.5 + j * 5, y - h + 7}), lit ? Hex(0xFFE58A) : Hex(0x8FD0F0));
  }
}

// Fills the width from the left with towers until the square is covered. A tower is at least 8
// wide, so at most 13 fit. Each is painted one unit narrower than its slot, which leaves a gap of
// sky between neighbours.
void Skyline(Canvas& c, Rng& rng, double y, Rgba colour, bool lit) {
  double x = -2;
  while (x < S) {
    const double w = rng.Range(8, 14), h = rng.Range(14, 34);
    c.Fill(Rect({x, y - h}, {x + w - 1, S + 1}), Shade(colour, rng.Range(-0.05, 0.08)));
    if (lit)
      for (double wy = y - h + 3; wy < y - 2; wy += 4)
        for (double wx = x + 2; wx < x + w - 3; wx += 3)
          if (rng.Int(0, 2) == 0) c.Fill(Rect({wx, wy}, {wx + 1.3, wy + 1.8}), Hex(0xFFE58A), 0.9);
    x += w;
  }
}

// Two peaks at x 28 and x 68, 38 and 44 units above y, with the front one partly covering the back
// one. The positions are fixed, and MountainLake repeats the base corners and peak columns for its
// reflections.
void Mountains(Canvas& c, double y, Rgba back, Rgba front, bool snow) {
  c.Fill(Polygon({{-10, y}, {28, y - 38}, {62, y}}), back);
  c.Fill(Polygon({{30, y}, {68, y - 44}, {110, y}}), front);
  if (snow) {
    // The caps start from the same peaks and have a jagged lower edge. They are separate polygons,
    // so moving a mountain means moving its cap as well.
    c.Fill(Polygon({{28, y - 38}, {21.5, y - 31.5}, {25, y - 32.5}, {28, y - 30}, {31.5, y - 32.5}, {34.5, y - 31.5}}), kWhite);
    c.Fill(Polygon({{68, y - 44}, {60.5, y - 36}, {64.5, y - 37.5}, {68, y - 35}, {71.5, y - 37.5}, {76, y - 36}}), kWhite);
  }
}

void NorthernLights(Canvas& c) {
  for (int i = 0; i < 3; ++i) {
    const double y = 18 + i * 7;
    // A ribbon is what remains of one wavy region after a second one, 6 units lower, is removed.
    // The small difference in phase makes the ribbon thicker and thinner along its way. The three
    // ribbons are 7 units apart and translucent, so their overlaps mix.
    Shape band = Subtract(Rolling(y, 5, 1.3, i * 1.7), Rolling(y + 6, 5, 1.3, i * 1.7 + 0.4));
    c.Fill(band, i == 1 ? Hex(0x9D72F2) : Hex(0x5EE0B0), 0.35, 2.0);
  }
}

// The cord is the lowest part of a large circle with radius 62 centred 60 units above y, so it
// hangs 2 units below y in the middle. For y 16 its lowest point is at 18.
void Bunting(Canvas& c, double y) {
  const Rgba flags[] = {Hex(0xFF6464), Hex(0xFFC93D), Hex(0x4A9BF0), Hex(0x52C46A), Hex(0xFF7EB8)};
  c.Fill(Arc({50, y - 60}, 62, 0.3, 55, 125), kInk, 0.6);
  for (int i = 0; i < 9; ++i) {
    // Nine flags from 60 to 120 degrees, centred on the lowest point at 90. The cord itself goes
    // from 55 to 125, so some of it shows beyond the outer flags. With five colours the sixth flag
    // starts the series again.
    const double a = 60 + i * 7.5;
    const Vec2 p = Polar({50, y - 60}, 62, a);
    c.Fill(Polygon({p + Vec2{-2.6, 0}, p + Vec2{2.6, 0}, p + Vec2{0, 5}}), flags[i % 5]);
  }
}

// Everything from y down is table, with a lighter strip of 4 units as its top. Things standing on
// it take the same y, or a few units more, as their foot.
void Table(Canvas& c, double y, Rgba top) {
  c.Fill(Rect({-1, y}, {S + 1, S + 1}), Shade(top, -0.15));
  c.Fill(Rect({-1, y}, {S + 1, y + 4}), top);
}

// The two corners describe the glass; the frame adds 2 units around it. The bars go on last, so a
// scene that adds a view after this call paints over them.
void Window(Canvas& c, Vec2 min, Vec2 max, Rgba view, bool night) {
  c.Fill(RoundRect(min - Vec2{2, 2}, max + Vec2{2, 2}, 1.5), Hex(0xF4E6D0));
  c.Fill(Rect(min, max), view);
  if (night) c.Fill(Circle({max.x - 6, min.y + 6}, 3), Hex(0xFFF0B5));
  const Vec2 mid = (min + max) * 0.5;
  c.Fill(Union(Rect({mid.x - 0.6, min.y}, {mid.x + 0.6, max.y}), Rect({min.x, mid.y - 0.6}, {max.x, mid.y + 0.6})), Hex(0xF4E6D0));
}

void PottedPlant(Canvas& c, Vec2 foot, double k, Rgba pot) {
  Pen p{foot, k};
  // The leaves go first because the pot has to cover their lower ends.
  c.Fill(Union({p.Turn(p.Oval(-3, -11, 2, 4.5), -3, -11, -30), p.Turn(p.Oval(3, -11, 2, 4.5), 3, -11, 30), p.Oval(0, -13, 2, 5)}), kLeaf);
  c.Fill(p.Poly({{-4.5, -7}, {4.5, -7}, {3.4, 0}, {-3.4, 0}}), pot);
  c.Fill(p.Box(-5, -8, 5, -6.4, 0.5), Shade(pot, 0.2));
}

void Volcano(Canvas& c, double y, bool smoke) {
  c.Fill(Polygon({{10, y}, {40, y - 34}, {60, y - 34}, {90, y}}), Hex(0x8A6A5A));
  // The lava starts from the same two crater corners as the cone and runs down its front in uneven
  // tongues. The smoke puffs drift to the right and grow with height, from 4 to 7 units in radius.
  c.Fill(Polygon({{40, y - 34}, {60, y - 34}, {56, y - 28}, {52, y - 31}, {47, y - 26}, {44, y - 30}}), Hex(0xFF7A3A));
  if (smoke)
    for (int i = 0; i < 3; ++i) c.Fill(Circle({50 + i * 4.0, y - 40 - i * 6.0}, 4 + i * 1.5), Hex(0xB8B8C8), 0.7);
}

void Waterfall(Canvas& c, double x0, double x1, double top, double bottom) {
  c.Fill(Rect({x0, top}, {x1, bottom}), Linear({0, top}, {0, bottom}, {{0, Hex(0x8FD8F5)}, {1, Hex(0xD6F3FB)}}));
  // Streaks every 3.5 units, starting 2 units from the left edge. They begin 3 units below the top
  // and stop 4 above the bottom, so their round ends stay inside the falling water.
  for (double x = x0 + 2; x < x1 - 1; x += 3.5) c.Fill(Capsule({x, top + 3}, {x, bottom - 4}, 0.4), kWhite, 0.6);
  c.Fill(Union({Circle({x0 + 2, bottom}, 3), Circle({(x0 + x1) / 2, bottom + 1}, 3.5), Circle({x1 - 2, bottom}, 3)}), kWhite, 0.85);
}

// Angles from 180 to 360 are the upper half of the circle, so the centre's y is where the feet
// stand. The given radius belongs to the outermost band.
void Rainbow(Canvas& c, Vec2 centre, double r, double hw) {
  const uint32_t bands[] = {0xFF6464, 0xFF9F40, 0xFFD84D, 0x52C46A, 0x4A9BF0, 0x9D72F2};
  // Each band is 2 hw wide and the next is placed 2 hw further in, so they touch without
  // overlapping. With a radius of 40 and a half width of 2.4 the centre lines are at 40, 35.2,
  // 30.4, 25.6, 20.8 and 16. The radius must be larger than 11 hw for the innermost band to fit.
  for (int i = 0; i < 6; ++i) c.Fill(Arc(centre, r - i * hw * 2, hw, 180, 360), Hex(bands[i]), 0.9);
}

void Nest(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(Intersect(p.Oval(0, 0, 11, 5), p.Box(-12, -1, 12, 6)), Hex(0xB58A55));
  for (int i = 0; i < 5; ++i) c.Fill(p.Band(0, -3, 9 + i * 0.8, 0.3, 20 + i * 8, 160 - i * 6), Hex(0x8A6A40), 0.8);
}

// The Rng is used for blossoms alone: with them the call takes 36 draws, four for each of nine
// flowers, and without them none. The twig always rises to the right from the branch's middle.
void Branch(Canvas& c, Vec2 from, Vec2 to, double r, bool blossoms, Rng& rng) {
  c.Fill(Capsule(from, to, r), kDarkWood);
  const Vec2 mid = (from + to) * 0.5;
  c.Fill(Capsule(mid, mid + Vec2{6, -7}, r * 0.6), kDarkWood);
  if (blossoms)
    for (int i = 0; i < 9; ++i) {
      // A point along the branch, kept off its two ends, plus a small offset that leans upwards,
      // since -4 to 2 reaches further above the branch than below it.
      const double t = rng.Range(0.1, 0.95);
      Vec2 p = from + (to - from) * t + Vec2{rng.Range(-3, 3), rng.Range(-4, 2)};
      Flower(c, p, rng.Range(1.8, 2.6), Hex(0xFFC0D6), Hex(0xFF7EB8));
    }
}

void Beehive(Canvas& c, Vec2 hang, double k) {
  Pen p{hang, k};
  c.Fill(p.Line(0, -4, 0, 0, 0.4), kDarkWood);
  for (int i = 0; i < 4; ++i) {
    // The two middle rings are wider, 7 against 5, which gives the hive its belly. A ring is 3.4
    // tall and the next begins after 3, so they overlap by 0.4 and no background shows between
    // them.
    const double w = 5 + (i == 1 || i == 2 ? 2.0 : 0.0);
    c.Fill(p.Box(-w, i * 3.0, w, i * 3.0 + 3.4, 1.7), i % 2 ? Hex(0xF2B33A) : Hex(0xFFC93D));
  }
  c.Fill(p.Oval(0, 9, 1.5, 1.2), Hex(0x6B4430));
}

void Haystack(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  c.Fill(Intersect(p.Oval(0, 0, 7, 9), p.Box(-8, -10, 8, 0)), Hex(0xF2C86A));
  for (int i = 0; i < 3; ++i) c.Fill(p.Band(0, 0, 3 + i * 2.0, 0.25, 200, 340), Hex(0xD8A94A), 0.8);
}

void Barn(Canvas& c, Vec2 foot, double k) {
  Pen p{foot, k};
  c.Fill(p.Poly({{-11, 0}, {-11, -12}, {-6, -18}, {6, -18}, {11, -12}, {11, 0}}), Hex(0xC8473D));
  c.Fill(p.Poly({{-12.5, -12}, {-6.5, -19.5}, {6.5, -19.5}, {12.5, -12}, {11, -11.5}, {6, -17.5}, {-6, -17.5}, {-11, -11.5}}), kWhite);
  c.Fill(p.Box(-4.5, -9, 4.5, 0), Hex(0x9E3A33));
  c.Fill(Union(p.Line(-4.5, -9, 4.5, 0, 0.45), p.Line(4.5, -9, -4.5, 0, 0.45)), kWhite);
  c.Fill(p.Box(-2, -15, 2, -12), Hex(0xFFE58A));
}

// The hull reaches 3 k above and 4 k below the given point, so that point belongs near the
// waterline. The masts stand on the hull's upper edge and each sail hides most of its mast.
void Ship(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(p.Poly({{-14, -3}, {14, -3}, {10, 4}, {-11, 4}}), Hex(0x6B4430));
  c.Fill(p.Box(-14, -4, 14, -2.8), Hex(0xC89A5A));
  for (double x : {-5.0, 5.0}) {
    c.Fill(p.Box(x - 0.5, -26, x + 0.5, -3), kDarkWood);
    c.Fill(p.Poly({{x - 5.5, -24}, {x + 5.5, -24}, {x + 6.5, -8}, {x - 6.5, -8}}), Hex(0xF4EEE2));
  }
  c.Fill(p.Poly({{5.5, -26}, {11, -24.5}, {5.5, -23}}), kInk);
  c.Fill(p.Dot(8, -24.5, 0.6), kWhite);
  for (double x : {-8.0, -2.0, 4.0, 10.0}) c.Fill(p.Dot(x, 0, 0.9), Hex(0xFFE58A));
}

// Travels to the right, with the propeller at the left end. The tower is painted before the hull,
// which covers its lower edge.
void Submarine(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(p.Box(-2, -10, 5, -4, 1.5), Hex(0xFFB03D));
  c.Fill(p.Line(3, -10, 3, -13, 0.5), Hex(0x8A8A9A));
  c.Fill(p.Box(-13, -5, 14, 4, 4.5), Hex(0xFFC93D));
  for (double x : {-6.0, 0.5, 7.0}) {
    c.Fill(p.Dot(x, -0.5, 2), Hex(0xF2A33A));
    c.Fill(p.Dot(x, -0.5, 1.3), Hex(0x7FD4FF));
  }
  c.Fill(p.Poly({{-13, -1}, {-17, -4.5}, {-17, 3.5}}), Hex(0xF2A33A));
}

void Seagull(Canvas& c, Vec2 foot, double k, bool faceLeft = false) {
  Pen p{foot, k, faceLeft ? -1.0 : 1.0};
  c.Fill(p.Oval(0, -4, 4.5, 2.8), kWhite);
  c.Fill(p.Dot(3.6, -6.6, 2), kWhite);
  c.Fill(p.Turn(p.Oval(-1, -4.6, 3.2, 1.4), -1, -4.6, -12), Hex(0xA9B3C1));
  c.Fill(p.Poly({{5.2, -7}, {7.6, -6.4}, {5.2, -5.8}}), Hex(0xFFB03D));
  c.Fill(p.Dot(4.2, -7, 0.45), kInk);
  c.Fill(Union(p.Line(-0.5, -1.5, -0.5, 0, 0.25), p.Line(1, -1.5, 1, 0, 0.25)), Hex(0xFFB03D));
}

void Pier(Canvas& c, double x0, double x1, double y) {
  c.Fill(Rect({x0, y - 2}, {x1, y}), kWood);
  // The posts go down to the bottom of the square, so the sea has to be painted first and the pier
  // can stand at any height.
  for (double x = x0 + 2; x < x1; x += 6) c.Fill(Rect({x - 0.8, y}, {x + 0.8, S + 1}), kDarkWood);
}

void Canoe(Canvas& c, Vec2 at, double k, Rgba colour) {
  Pen p{at, k};
  c.Fill(Union({p.Oval(0, 0, 12, 2.4), p.Poly({{-13, -2.5}, {-10, 0}, {-11, -0.5}}), p.Poly({{13, -2.5}, {10, 0}, {11, -0.5}})}), colour);
  c.Fill(Intersect(p.Oval(0, 0, 12, 2.4), p.Box(-13, -3, 13, -0.8)), Shade(colour, 0.25));
  c.Fill(p.Line(-6, -8, 4, 3.5, 0.45), kDarkWood);
  c.Fill(p.Turn(p.Oval(4.6, 4.2, 0.9, 2), 4.6, 4.2, -40), kDarkWood);
}

void Bicycle(Canvas& c, Vec2 foot, double k, Rgba frame) {
  Pen p{foot, k};
  // The wheels use the pen for position and for sizes separately, because Ring takes design units.
  // The foot is the ground line, with the wheel centres 4.5 k above it.
  for (double x : {-7.0, 7.0}) c.Fill(Ring(p(x, -4.5), p.s(4.2), p.s(0.55)), kInk);
  c.Fill(Union({p.Line(-7, -4.5, -1, -4.5, 0.5), p.Line(-1, -4.5, 4, -10, 0.5), p.Line(-7, -4.5, -3, -10, 0.5), p.Line(-3, -10, 4, -10, 0.5),
                p.Line(4, -10, 7, -4.5, 0.5), p.Line(4, -10, 4.6, -13, 0.5), p.Line(-3, -10, -3.6, -12, 0.5)}),
         frame);
  c.Fill(p.Box(-5.4, -12.8, -1.8, -11.6, 0.6), kInk);
  c.Fill(p.Line(3.4, -13, 6.4, -13.4, 0.45), kInk);
  c.Fill(p.Box(-10, -8, -5, -7, 0.4), Hex(0xB07A4A));
  c.Fill(p.Box(-9.6, -11.5, -5.4, -8, 0.8), Hex(0xB07A4A));
  // Flower takes a position and a radius in design units, so both pass through the pen here. A
  // bare number would keep the flowers at one size while the bicycle grows.
  Flower(c, p(-8.5, -12.2), p.s(1.3), Hex(0xFF7EB8));
  Flower(c, p(-6.2, -12.5), p.s(1.3), Hex(0xFFC93D));
}

void Satellite(Canvas& c, Vec2 at, double k) {
  Pen p{at, k};
  c.Fill(Union(p.Box(-12, -2.5, -4, 2.5, 0.4), p.Box(4, -2.5, 12, 2.5, 0.4)), Hex(0x4A7FC8));
  for (double x : {-9.5, -6.5, 6.5, 9.5}) c.Fill(p.Box(x - 0.2, -2.5, x + 0.2, 2.5), Hex(0x9FC8F0));
  c.Fill(p.Box(-4, -0.5, 4, 0.5), Hex(0xA9B3C1));
  c.Fill(p.Box(-3, -3.5, 3, 3.5, 1), Hex(0xEDEFF5));
  c.Fill(p.Line(0, -3.5, 0, -7, 0.3), Hex(0xA9B3C1));
  c.Fill(p.Dot(0, -7.5, 1), Hex(0xFF6464));
}

// --- the subjects ----------------------------------------------------------------------------
//
// Each scene paints its setting, its two or three main elements, and from richness 1 and 2 on
// more companions and details. Elements are placed so that a flap's strip always crosses
// something of the picture: the scene fills the square rather than sitting small in its middle.

using Scene = void (*)(Canvas&, Rng&, int richness);

// The roofs of the town come first and the larger house after them, so it stands in front. Only
// the number of stars, the birds and one lit window depend on the richness.
void CatRooftopNight(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x1E2A5A, 0x4A4A8E);
  Stars(c, rng, 14 + rich * 6, 55);
  FullMoon(c, {rng.Range(22, 34), 22}, 10);
  Rooftops(c, 72, Hex(0x2E3566), rng, true);
  c.Fill(Rect({38, 60}, {76, 101}), Hex(0x3A4270));
  c.Fill(Polygon({{34, 61}, {57, 46}, {80, 61}}), Hex(0x4A3A5A));
  c.Fill(Rect({66, 44}, {71, 54}), Hex(0x5A4A6A));
  // The cat's foot is placed by hand on the roof. At x 56 the roof's edge is at about y 46.65, and
  // the foot at 48.5 lies just below it, so the cat sits on the tiles and not above them. Moving
  // the house or the cat means working this out again.
  Cat(c, {56, 48.5}, 1.45, Pick(rng, {0xF0A040, 0xE8E4DC, 0xB8B8C8}));
  if (rich >= 1) Birds(c, rng, 2, 10, 26, Hex(0x9AA4D8));
  if (rich >= 2) c.Fill(Rect({44, 68}, {50, 75}), Hex(0xFFE58A));
}

void BoatLighthouse(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x8FD3FF, 0xCDEFFF, 0xFFF1DE, 0.6);
  Sun(c, {rng.Range(18, 30), 18}, 6.5);
  Sea(c, rng, 64, 0x4AB0E8, 0x2E78C0, 4);
  c.Fill(Union(Circle({80, 70}, 12), Rect({64, 66}, {101, 101})), Hex(0x8A8A9A));
  // The tower is in the picture at each richness, but its beam is lit from 2 on.
  Lighthouse(c, {80, 62}, 1.05, rich >= 2);
  Sailboat(c, {36, 71}, 1.2, Hex(0xE0594F), kWhite);
  if (rich >= 1) Birds(c, rng, 3, 14, 34, kInk);
  if (rich >= 1) Cloud(c, {52, 20}, 0.9);
}

void FoxSnowForest(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xBFD9F2, 0xEAF3FB);
  Snowfall(c, rng, 18 + rich * 8, 70);
  for (int i = 0; i < 4; ++i) Pine(c, {8.0 + i * 26, 66}, 1.2, Hex(0x5E9C8E), true);
  c.Fill(Rolling(70, 2.5, 1, 0.5), kWhite);
  c.Fill(Rolling(82, 2, 1.4, 2.0), Hex(0xE3EEF9));
  Fox(c, {50, 84}, 1.35);
  if (rich >= 1) Pine(c, {86, 92}, 1.3, Hex(0x4E8C7E), true);
  if (rich >= 2) Rabbit(c, {18, 90}, 0.9, kWhite, true);
}

void WhaleRainbow(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x9ED8FF, 0xE4F6FF);
  // The rainbow's feet are at y 64 and the sea painted afterwards starts at 62, so the water hides
  // their flat ends. The two clouds cover the outer bands near the horizon.
  Rainbow(c, {50, 64}, 40, 2.4);
  Cloud(c, {14, 62}, 0.9);
  Cloud(c, {86, 62}, 0.9);
  Sea(c, rng, 62, 0x5FC4E6, 0x2A74B8, 3);
  Whale(c, {46, 76}, 1.4, Pick(rng, {0x4A7FC8, 0x5A6FB8}), true);
  if (rich >= 1) Fish(c, {78, 90}, 0.8, Hex(0xFFC93D), true);
  if (rich >= 2) Sailboat(c, {84, 60}, 0.55, Hex(0x8A5A3C), kWhite, true);
}

void BalloonHills(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x7CC6F7, 0xBFE6FB, 0xF0F9FF);
  Cloud(c, {20, 24}, 0.9);
  Hills(c, rng, 78, Hex(0xA8DCB0), Hex(0x7BCB5C));
  HotAirBalloon(c, {56, 36}, 1.5, Pick(rng, {0xFF6464, 0x9D72F2, 0xFF9F40}), Hex(0xFFE066));
  RoundTree(c, {16, 88}, 1.0);
  if (rich >= 1) HotAirBalloon(c, {22, 52}, 0.7, Hex(0x4A9BF0), kWhite);
  if (rich >= 2) House(c, {80, 90}, 0.7, Hex(0xFFE3B3), Hex(0xE0594F));
}

void PenguinsIce(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xA6D4F2, 0xE8F4FC);
  Mountains(c, 60, Hex(0xD6E6F4), Hex(0xC2D8EE), false);
  Sea(c, rng, 60, 0x4AA0D8, 0x2A6AAA, 3);
  // The floe is two polygons: a white top and a bluish side beneath it. They share the edge from
  // (8, 88) to (96, 84), so both have to be changed together.
  c.Fill(Polygon({{14, 78}, {88, 74}, {96, 84}, {8, 88}}), kWhite);
  c.Fill(Polygon({{8, 88}, {96, 84}, {92, 90}, {12, 92}}), Hex(0xBFDDF2));
  Penguin(c, {40, 80}, 1.4);
  Penguin(c, {62, 79}, 1.1, true);
  if (rich >= 1) Penguin(c, {76, 79}, 0.8, true);
  if (rich >= 2) Fish(c, {24, 70}, 0.6, Hex(0xFF9F40));
  // At richness 0 the count is 0 and no snow falls. Painted last, the flakes also drift in front
  // of the penguins.
  Snowfall(c, rng, rich * 8, 55);
}

void FrogLilyPad(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xC9F0D6, 0xE8F8E0);
  c.Fill(Rect({-1, 40}, {101, 101}), Linear({0, 40}, {0, 100}, {{0, Hex(0x5FC4C8)}, {1, Hex(0x2E8AA8)}}));
  for (int i = 0; i < 4; ++i) c.Fill(Capsule({rng.Range(10, 90), 50.0 + i * 11}, {rng.Range(10, 90), 50.0 + i * 11}, 0.6), kWhite, 0.4);
  // The typical notch is a wedge cut from the ellipse, with its point at the leaf's centre.
  c.Fill(Subtract(Ellipse({50, 76}, {22, 9}), Polygon({{50, 76}, {66, 66}, {70, 72}})), Hex(0x52B04A));
  Frog(c, {48, 75}, 1.5);
  c.Fill(Subtract(Ellipse({16, 56}, {10, 4}), Polygon({{16, 56}, {24, 51}, {26, 54}})), Hex(0x6BC25A));
  if (rich >= 1) {
    Flower(c, {82, 60}, 4, Hex(0xFFB3C8), Hex(0xFFE066), 6);
    c.Fill(Ellipse({82, 64}, {8, 3}), Hex(0x52B04A));
  }
  if (rich >= 2) Butterfly(c, {26, 26}, 1.2, Hex(0x9D72F2), Hex(0xFF7EB8));
  for (int i = 0; i < 3; ++i) c.Fill(Capsule({6.0 + i * 4, 40}, {6.0 + i * 4, 18}, 0.8), Hex(0x4F9F4A));
}

void OwlBranchMoon(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x2E3A6E, 0x5A6AA8);
  Stars(c, rng, 10 + rich * 6, 90);
  FullMoon(c, {62, 34}, 20);
  c.Fill(Capsule({-2, 66}, {80, 60}, 2.6), kDarkWood);
  c.Fill(Capsule({60, 61}, {76, 50}, 1.4), kDarkWood);
  for (Vec2 l : {Vec2{76, 49}, Vec2{70, 55}, Vec2{12, 64}}) c.Fill(Rotate(Ellipse(l, {3.4, 1.6}), l, -30), Hex(0x3F8A55));
  // The branch runs from (-2, 66) to (80, 60), so at x 42 its centre line is at about 62.8. The
  // owl's feet at 62 therefore rest on the wood, and the smaller owl at x 20 follows the same
  // slope with 64.5.
  Owl(c, {42, 62}, 1.6, Pick(rng, {0xB07A4A, 0x9A8A7A}));
  if (rich >= 1) Owl(c, {20, 64.5}, 0.9, Hex(0xC89A6A));
  if (rich >= 2) c.Fill(Rolling(90, 3, 1, 1), Hex(0x232C5A));
}

void RocketPlanet(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x141A3A)}, {1, Hex(0x2A2458)}}));
  Stars(c, rng, 22 + rich * 8, 98);
  // Only the top of a large disc is inside the square: its centre is at y 130 and its radius is
  // 52, so the ground begins at y 78. The craters are placed on that visible part.
  c.Fill(Circle({50, 130}, 52), Hex(0x6A5AB8));
  c.Fill(Circle({30, 84}, 4), Hex(0x5A4AA0));
  c.Fill(Circle({70, 90}, 6), Hex(0x5A4AA0));
  Rocket(c, {50, 44}, 1.7, 20, true);
  Planet(c, {82, 20}, 8, Hex(0xF7A86B), Hex(0xD9705A), true);
  if (rich >= 1) Planet(c, {14, 22}, 4, Hex(0x7FD4FF), Hex(0x4A9BF0), false);
  if (rich >= 2) Satellite(c, {22, 56}, 0.7);
}

void SnowmanPine(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x9CC8F0, 0xDDEBFA);
  Snowfall(c, rng, 16 + rich * 8, 80);
  c.Fill(Rolling(74, 3, 0.8, 1), kWhite);
  Pine(c, {74, 80}, 1.7, Hex(0x4E8C7E), true);
  Snowman(c, {38, 86}, 1.35, Pick(rng, {0xFF6464, 0x52C46A, 0x4A9BF0}));
  if (rich >= 1) Pine(c, {90, 76}, 1.0, Hex(0x5E9C8E), true);
  if (rich >= 2) Sled(c, {16, 92}, 1.0, Hex(0xE0594F));
}

void HouseSunrise(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0xFFB38A, 0xFFD9A8, 0xFFF1D6, 0.5);
  Sun(c, {72, 56}, 12, Hex(0xFFE08F));
  // Sun before hills is deliberate in effect: the disc reaches down to y 68 and the back ridge
  // starts between 62 and 70, so the hills can cover its lower edge and the sun appears to rise
  // behind them.
  Hills(c, rng, 72, Hex(0xF0B88A), Hex(0x8CCB6A));
  House(c, {44, 80}, 1.5, Pick(rng, {0xFFE3B3, 0xDDE8FF}), Pick(rng, {0xE0594F, 0x9D72F2}), true);
  RoundTree(c, {80, 84}, 1.1);
  if (rich >= 1) Birds(c, rng, 3, 12, 30, Hex(0x8A5A5A));
  if (rich >= 2) {
    c.Fill(Capsule({44, 82}, {30, 100}, 2.2), Hex(0xE8D0A0));
    StemFlower(c, {14, 92}, 6, 2.4, Hex(0xFF7EB8));
  }
}

void FishReef(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x6FD0EE)}, {1, Hex(0x2A70B0)}}));
  // Slanted shafts of light at low opacity, shifted 25 units from one to the next. They come
  // before coral and fish and so tint the water alone.
  for (int i = 0; i < 3; ++i) c.Fill(Polygon({{20.0 + i * 25, -1}, {28.0 + i * 25, -1}, {18.0 + i * 25, 60}, {12.0 + i * 25, 60}}), kWhite, 0.12);
  c.Fill(Rolling(88, 2.5, 1.2, 0.3), Hex(0xF2D98C));
  Coral(c, {18, 90}, 1.6, Hex(0xFF7E9E));
  Coral(c, {82, 92}, 1.3, Hex(0xFF9F40));
  Seaweed(c, {32, 92}, 22, Hex(0x3FA65A));
  Fish(c, {48, 44}, 1.8, Pick(rng, {0xFF9F40, 0xFFC93D}));
  Fish(c, {70, 64}, 1.1, Hex(0x9D72F2), true);
  if (rich >= 1) Fish(c, {26, 26}, 0.9, Hex(0xFF6464));
  if (rich >= 2) Starfish(c, {62, 90}, 1.2, Hex(0xFFB03D));
  Bubbles(c, rng, 5 + rich * 3, 8, 70);
}

void BearCampfire(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x1E2450, 0x3E3A78);
  Stars(c, rng, 14 + rich * 5, 50);
  Moon(c, {80, 18}, 7);
  // Five dark silhouettes from x 5 to x 97, painted before the grass that begins at their foot
  // line.
  for (int i = 0; i < 5; ++i) Pine(c, {5.0 + i * 23, 62}, 1.1, Hex(0x232E5A));
  Grass(c, 62, Hex(0x2F4A4A));
  Campfire(c, {62, 86}, 1.5);
  Bear(c, {34, 88}, 1.45, Pick(rng, {0x8A5A3C, 0xA8764E}));
  if (rich >= 1) Tent(c, {84, 72}, 0.8, Hex(0xE0594F));
  if (rich >= 2) Owl(c, {12, 60}, 0.6, Hex(0x9A8A7A));
}

void RabbitCarrots(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xBFE6FB, 0xF4FBFF);
  Sun(c, {82, 16}, 7);
  Grass(c, 58, Hex(0x8ED06A));
  c.Fill(Rect({-1, 66}, {101, 101}), Hex(0xB07A4A));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 5; ++i) {
      // The second row is moved 10 units to the right, half the spacing, so the carrots stand in
      // the gaps of the row behind.
      const Vec2 p{10.0 + i * 20 + row * 10, 72.0 + row * 14};
      c.Fill(Polygon({p + Vec2{-2.2, 0}, p + Vec2{2.2, 0}, p + Vec2{0, 7}}), Hex(0xFF8A3A));
      c.Fill(Union({Capsule(p, p + Vec2{-2, -5}, 0.8), Capsule(p, p + Vec2{2, -5}, 0.8), Capsule(p, p + Vec2{0, -6}, 0.8)}), Hex(0x52C46A));
    }
  Rabbit(c, {44, 64}, 1.6, Pick(rng, {0xFFFFFF, 0xD8C8B8}));
  if (rich >= 1) Butterfly(c, {72, 36}, 1.1, Hex(0xFFC93D), Hex(0xFF9F40));
  if (rich >= 2) Cloud(c, {26, 22}, 0.8);
}

void BeeSunflowers(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8FD3FF, 0xDFF4FF);
  Cloud(c, {78, 18}, 0.8);
  Grass(c, 80, Hex(0x7BCB5C));
  Sunflower(c, {28, 96}, 40, 10);
  Sunflower(c, {66, 98}, 28, 8);
  if (rich >= 1) Sunflower(c, {90, 96}, 20, 6);
  Bee(c, {56, 30}, 1.6);
  c.Fill(Arc({46, 34}, 8, 0.3, 100, 250), kInk, 0.5);
  if (rich >= 2) Bee(c, {82, 52}, 1.0);
  Tufts(c, rng, 6, 86, 98, Hex(0x52B04A));
}

void DuckPond(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xA6DDF7, 0xE9F7FF);
  Hills(c, rng, 48, Hex(0xB9E59A), Hex(0x95D67A));
  c.Fill(Ellipse({50, 76}, {48, 18}), Hex(0x5FB8E0));
  c.Fill(Ellipse({50, 74}, {40, 12}), Hex(0x7FD0F0), 0.5);
  Duck(c, {42, 76}, 1.5);
  for (int i = 0; i < 4; ++i) c.Fill(Capsule({8.0 + i * 3, 70}, {8.0 + i * 3, 52}, 0.7), Hex(0x4F9F4A));
  c.Fill(Ellipse({9, 52}, {1.2, 3}), Hex(0x8A5A3C));
  if (rich >= 1) {
    Duck(c, {70, 82}, 0.8, true);
    Duck(c, {80, 84}, 0.7, true);
  }
  if (rich >= 2) RoundTree(c, {86, 56}, 1.0);
}

void TurtleBeach(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x7FD0F8, 0xD6F3FF);
  Sun(c, {24, 16}, 7);
  Sea(c, rng, 48, 0x4ABCE8, 0x2A8AC8, 2);
  c.Fill(Rolling(62, 3, 0.7, 2), Hex(0xF4DFA8));
  c.Fill(Rolling(64, 3, 0.7, 2.3), Hex(0xF8E8C0), 0.6);
  Palm(c, {80, 74}, 1.7, true);
  Turtle(c, {38, 84}, 1.6);
  if (rich >= 1) Starfish(c, {66, 92}, 1.2, Hex(0xFF7E9E));
  if (rich >= 2) {
    Crab(c, {16, 94}, 0.7);
    Sailboat(c, {56, 48}, 0.5, Hex(0xE0594F), kWhite);
  }
}

void KiteMeadow(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x7CC6F7, 0xBFE6FB, 0xF0F9FF);
  Cloud(c, {24, 30}, 1.0);
  Hills(c, rng, 76, Hex(0xB9E59A), Hex(0x8ED06A));
  // The string ends at (30, 84), which lies within the dog's body, painted next: that body covers
  // x 22 to 35 and y 81 to 88. The dog hides the end, so the string seems to come from it. The
  // hand point and the dog have to move together.
  Kite(c, {64, 26}, 1.6, Pick(rng, {0xFF6464, 0x9D72F2}), Hex(0xFFC93D), {30, 84});
  Dog(c, {30, 92}, 1.0, Hex(0xE8C89A));
  // The number grows with the richness: 6, 10 or 14 flowers. Each uses four draws, for place, size
  // and colour.
  for (int i = 0; i < 6 + rich * 4; ++i) Flower(c, {rng.Range(6, 94), rng.Range(84, 97)}, rng.Range(1.4, 2.2), Pick(rng, {0xFFFFFF, 0xFF7EB8, 0xFFC93D}));
  if (rich >= 1) Kite(c, {84, 46}, 0.8, Hex(0x4A9BF0), kWhite, {70, 92});
  if (rich >= 2) Birds(c, rng, 2, 10, 20, kInk);
}

void WindmillTulips(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x9ED8FF, 0xEAF7FF);
  Cloud(c, {22, 20}, 0.9);
  Grass(c, 64, Hex(0x8ED06A));
  Windmill(c, {66, 66}, 1.7, rng.Range(0, 90));
  const uint32_t rows[] = {0xFF6464, 0xFFC93D, 0xFF7EB8, 0x9D72F2};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 9; ++i) Tulip(c, {4.0 + i * 11 + (r % 2) * 5, 80.0 + r * 8}, 5, Hex(rows[(r + i / 3) % 4]));
  if (rich >= 1) House(c, {20, 68}, 0.7, Hex(0xFFE3B3), Hex(0xC0594F));
  if (rich >= 2) Birds(c, rng, 3, 10, 30, kInk);
}

void CastleHill(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0xB3A6F2, 0xDCD4FA, 0xFFEFF5);
  Cloud(c, {16, 26}, 0.8);
  Cloud(c, {84, 18}, 0.7);
  // The top of this large ellipse is at 100 - 34 = 66, and the castle's foot at 70 is sunk
  // slightly into it, which hides the curve under the straight wall.
  c.Fill(Ellipse({50, 100}, {62, 34}), Hex(0x8ED06A));
  Castle(c, {50, 70}, 1.45, Hex(0xE6E0F0), Pick(rng, {0x9D72F2, 0x4A9BF0, 0xE0594F}));
  c.Fill(Capsule({50, 72}, {44, 101}, 2.4), Hex(0xE8D0A0));
  if (rich >= 1) Pine(c, {14, 88}, 1.0);
  if (rich >= 2) {
    Pine(c, {86, 90}, 1.1);
    Birds(c, rng, 2, 36, 46, kInk);
  }
}

void TrainBridge(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xA6DDF7, 0xE9F7FF);
  Mountains(c, 64, Hex(0xB8C8E8), Hex(0x9AB0D8), true);
  c.Fill(Rect({-1, 64}, {101, 101}), Hex(0x7BCB5C));
  c.Fill(Rect({-1, 80}, {101, 101}), Linear({0, 80}, {0, 100}, {{0, Hex(0x5FB8E0)}, {1, Hex(0x3A90C8)}}));
  Bridge(c, -2, 102, 66, Hex(0xC8764E));
  // The train comes after the bridge. Its wheels reach 63 + 2 * 1.25 = 65.5, inside the deck that
  // lies between 63.5 and 66. At this size the train covers x 30 to 85, so it fits in the picture
  // with both wagons.
  Train(c, {70, 63}, 1.25, Pick(rng, {0xE0594F, 0x4A9BF0}), Hex(0xFFC93D));
  Cloud(c, {76, 20}, 0.8, 0.9);
  c.Fill(Union({Circle({86, 40}, 3), Circle({90, 34}, 3.6), Circle({95, 27}, 4.2)}), kWhite, 0.8);
  if (rich >= 1) Birds(c, rng, 2, 10, 24, kInk);
  if (rich >= 2) Rowboat(c, {30, 90}, 0.8, Hex(0xFFC93D));
}

void CarCountryRoad(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8FD3FF, 0xE4F6FF);
  Sun(c, {80, 18}, 7);
  Hills(c, rng, 62, Hex(0xB9E59A), Hex(0x8ED06A));
  c.Fill(Polygon({{-1, 96}, {101, 96}, {62, 66}, {54, 66}}), Hex(0x8A8A9A));
  // Perspective by hand: towards the viewer the dashes get wider and longer. The first is 1 unit
  // wide and 3 long at y 70, the last 3.4 wide and 6 long at y 91. The grass strip painted next
  // covers what passes y 96.
  for (int i = 0; i < 4; ++i) c.Fill(Rect({57.5 - i * 0.4, 70.0 + i * 7}, {58.5 + i * 0.4, 73.0 + i * 8}), kWhite);
  c.Fill(Rect({-1, 96}, {101, 101}), Hex(0x7BCB5C));
  Car(c, {38, 88}, 1.5, Pick(rng, {0xFF6464, 0x4A9BF0, 0xFFC93D}));
  RoundTree(c, {14, 70}, 1.3);
  if (rich >= 1) RoundTree(c, {88, 68}, 1.0, Hex(0x3F9A55));
  if (rich >= 2) House(c, {74, 64}, 0.6, Hex(0xFFE3B3), Hex(0xE0594F));
}

void TentStars(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x141C44, 0x3A3A80);
  Stars(c, rng, 24 + rich * 8, 64);
  c.Fill(Capsule({10, 14}, {30, 22}, 0.5), kWhite, 0.8);
  Mountains(c, 70, Hex(0x2A3468), Hex(0x323C74), false);
  Grass(c, 70, Hex(0x24404A));
  Tent(c, {42, 88}, 1.6, Pick(rng, {0xFF9F40, 0xE0594F, 0x52C46A}));
  Campfire(c, {74, 90}, 1.0);
  if (rich >= 1) Moon(c, {82, 20}, 6);
  if (rich >= 2) Pine(c, {90, 74}, 0.9, Hex(0x1A2448));
}

void IglooLights(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x142040, 0x2A3A70);
  NorthernLights(c);
  // The stars come after the lights and shine through them; the snowfield then covers those that
  // are too low.
  Stars(c, rng, 16 + rich * 6, 60);
  c.Fill(Rolling(68, 2, 0.8, 1), Hex(0xDDEAF6));
  Igloo(c, {48, 80}, 2.0);
  if (rich >= 1) Penguin(c, {80, 84}, 1.0, true);
  if (rich >= 2) Snowfall(c, rng, 10, 66);
}

void CactusDesert(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xFFC98A, 0xFFF1DE);
  Sun(c, {70, 24}, 11, Hex(0xFFB766));
  c.Fill(Rolling(70, 4, 0.6, 0.5), Hex(0xF6C88E));
  c.Fill(Rolling(82, 3, 0.9, 2.5), Hex(0xEDB174));
  Cactus(c, {30, 84}, 2.1);
  if (rich >= 1) Cactus(c, {82, 78}, 1.0);
  if (rich >= 2) {
    Birds(c, rng, 2, 12, 24, Hex(0x8A5A3C));
    c.Fill(Ellipse({56, 90}, {4, 2}), Hex(0xA8764E));
  }
}

void Oasis(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xFFD6A0, 0xFFF2DE);
  Sun(c, {22, 18}, 8, Hex(0xFFB766));
  c.Fill(Rolling(64, 3, 0.7, 1.4), Hex(0xF6C88E));
  c.Fill(Ellipse({54, 82}, {30, 8}), Hex(0x4AB0E8));
  c.Fill(Ellipse({54, 81}, {24, 5}), Hex(0x7FD0F0), 0.6);
  Palm(c, {34, 80}, 1.6);
  Palm(c, {78, 78}, 1.3, true);
  if (rich >= 1) Tufts(c, rng, 5, 88, 96, Hex(0x6BAF6E));
  if (rich >= 2) Duck(c, {56, 84}, 0.6);
}

void MushroomHouses(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xD8F2DC, 0xF4FBEF);
  for (int i = 0; i < 4; ++i) RoundTree(c, {10.0 + i * 28, 60}, 1.2, Hex(0x8FCB98));
  Grass(c, 60, Hex(0x8ED06A));
  Mushroom(c, {36, 90}, 2.0, Pick(rng, {0xE0594F, 0xFF9F40}), true);
  Mushroom(c, {74, 86}, 1.3, Hex(0x9D72F2), true);
  if (rich >= 1) Snail(c, {84, 96}, 0.9, Hex(0xFF9F40));
  if (rich >= 2) Butterfly(c, {60, 40}, 1.0, Hex(0xFF7EB8), Hex(0xFFC93D));
  Tufts(c, rng, 5, 92, 99, Hex(0x52B04A));
}

void UfoField(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x1B1F4A, 0x3A4280);
  Stars(c, rng, 20 + rich * 6, 60);
  Grass(c, 74, Hex(0x2E5A3A));
  // The beam ends at 32 + 30 * 1.7 = 83 and is 18.7 units wide on either side there. The cow is
  // painted next, with its body between y 74.3 and 81.5, so it stands in the light.
  Ufo(c, {50, 32}, 1.7, true);
  Cow(c, {56, 86}, 0.9);
  if (rich >= 1) Barn(c, {18, 78}, 0.9);
  if (rich >= 2) Moon(c, {84, 16}, 5);
}

void RobotFlower(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xE4E8FF, 0xF6F7FF);
  Grass(c, 82, Hex(0x8ED06A));
  // With the robot at this place and size its raised hand is at about (52.2, 62.6). The can is
  // placed around (52, 60) to meet it, so the two positions depend on each other.
  Robot(c, {36, 86}, 1.8, Pick(rng, {0xA9B3C1, 0x8FB8E8, 0xF0B070}));
  WateringCan(c, {52, 60}, 1.1, Hex(0x52C46A));
  StemFlower(c, {72, 88}, 18, 5, Pick(rng, {0xFF7EB8, 0xFF6464}));
  if (rich >= 1) StemFlower(c, {86, 88}, 10, 3.2, Hex(0xFFC93D));
  if (rich >= 2) Butterfly(c, {80, 30}, 1.0, Hex(0x9D72F2), Hex(0x7FD4FF));
}

void IceCreamBeach(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8FD8F5, 0xE6F8FF);
  Sun(c, {78, 16}, 7);
  Sea(c, rng, 44, 0x4ABCE8, 0x2A8AC8, 2);
  c.Fill(Rect({-1, 58}, {101, 101}), Hex(0xF4DFA8));
  Umbrella(c, {74, 52}, 1.3, Hex(0xFF6464));
  IceCream(c, {36, 94}, 2.3, Hex(0xFFB3C8), Hex(0x9BE0B0));
  if (rich >= 1) Starfish(c, {82, 90}, 1.0, Hex(0xFFB03D));
  if (rich >= 2) Sailboat(c, {18, 46}, 0.5, Hex(0x8A5A3C), kWhite);
}

void BirthdayCake(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Solid(Pick(rng, {0xFFF0E0, 0xEAF4FF})));
  Bunting(c, 16);
  Table(c, 80, Hex(0xE8B070));
  Cake(c, {50, 80}, 1.6);
  if (rich >= 1) Gift(c, {16, 80}, 1.0, Hex(0x4A9BF0), Hex(0xFFC93D));
  if (rich >= 2) Gift(c, {86, 80}, 0.8, Hex(0x9D72F2), Hex(0xFF7EB8));
  // Confetti comes last and can therefore fall in front of the cake, whose flames reach up to
  // about y 40. There are 4, 7 or 10 pieces.
  for (int i = 0; i < 4 + rich * 3; ++i) c.Fill(Circle({rng.Range(6, 94), rng.Range(30, 60)}, 0.9), Pick(rng, {0xFF6464, 0x4A9BF0, 0xFFC93D}));
}

void TeaTime(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Solid(Hex(0xF6EDE0)));
  Window(c, {14, 10}, {46, 44}, Hex(0xA8DCFF), false);
  Table(c, 72, Hex(0xC89A6A));
  TeaCup(c, {50, 76}, 1.7, Pick(rng, {0x7FC8F8, 0xFF9FBF, 0x9BE0B0}));
  c.Fill(Circle({80, 78}, 6), Hex(0xD89A5A));
  for (Vec2 d : {Vec2{78, 76}, Vec2{82, 79}, Vec2{79, 81}}) c.Fill(Circle(d, 0.9), Hex(0x6B4430));
  if (rich >= 1) PottedPlant(c, {84, 72}, 1.2, Hex(0xE0594F));
  if (rich >= 2) c.Fill(Rect({58, 10}, {90, 14}), Hex(0xE8B070));
}

void StrawberryBasket(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Solid(Hex(0xFFF0F0)));
  // A chequered cloth: squares whose column and row add up to an even number are coloured. The
  // translucent layer painted afterwards tints the coloured and the open squares alike.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      if ((i + j) % 2 == 0) c.Fill(Rect({i * 17.0, 70.0 + j * 6}, {i * 17.0 + 17, 76.0 + j * 6}), Hex(0xFF9F9F), 0.5);
  c.Fill(Rect({-1, 70}, {101, 101}), Hex(0xFFD0D0), 0.5);
  // The berries come before the basket, which starts at y 56 and hides their lower parts, so they
  // look as if they were lying in it. Every second berry is 5 units higher to make a heap.
  for (int i = 0; i < 7; ++i) Strawberry(c, {26.0 + i * 8, 52.0 - (i % 2) * 5}, 1.5, rng);
  c.Fill(Polygon({{18, 56}, {82, 56}, {74, 84}, {26, 84}}), Hex(0xD8A06A));
  for (int i = 0; i < 4; ++i) c.Fill(Rect({20, 62.0 + i * 6}, {80, 63.0 + i * 6}), Hex(0xB07A4A), 0.7);
  c.Fill(Arc({50, 56}, 30, 1.6, 200, 340), Hex(0xB07A4A));
  if (rich >= 1) Strawberry(c, {86, 90}, 1.4, rng);
  if (rich >= 2) Bee(c, {80, 20}, 1.2);
}

void PumpkinDusk(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x5A4A9A, 0xE07A78, 0xFFB37A, 0.6);
  FullMoon(c, {74, 22}, 9);
  c.Fill(Rolling(72, 3, 0.8, 0.6), Hex(0x5B4685));
  c.Fill(Rect({-1, 76}, {101, 101}), Hex(0x4A3A6A));
  Pumpkin(c, {40, 92}, 1.9, true);
  Pumpkin(c, {70, 90}, 1.2, false);
  for (int i = 0; i < 3; ++i) c.Fill(Capsule({8.0 + i * 32, 78}, {20.0 + i * 32, 82}, 0.6), Hex(0x3F8A55));
  if (rich >= 1) Birds(c, rng, 3, 30, 46, Hex(0x2E2450));
  if (rich >= 2) Pumpkin(c, {86, 96}, 0.8, false);
}

void LanternFestival(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x1E1E4A, 0x5A3A78);
  Stars(c, rng, 10, 40);
  Skyline(c, rng, 88, Hex(0x2A2A58), true);
  const int n = 5 + rich * 2;
  for (int i = 0; i < n; ++i)
    Lantern(c, {rng.Range(10, 90), rng.Range(14, 62)}, rng.Range(1.2, 2.0), Pick(rng, {0xFF7A3A, 0xFFB03D, 0xFF6464}));
  // A large lantern at a fixed place, painted after the random ones, so that none of them can
  // cover it and the picture has a centre in any case.
  Lantern(c, {50, 48}, 2.4, Hex(0xFF9F40));
}

void UmbrellaRain(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8A9AB8, 0xC8D4E6);
  Cloud(c, {26, 12}, 1.4, 0.9);
  Cloud(c, {74, 16}, 1.2, 0.9);
  Rain(c, rng, 26 + rich * 8, 90);
  Grass(c, 84, Hex(0x6BAF6E));
  c.Fill(Ellipse({64, 90}, {14, 3}), Hex(0x7FA8D8));
  // At size 2 the cloth reaches from y 32 to 55 and the handle down to about 88. The cat is
  // painted afterwards, under the cloth and in front of the handle.
  Umbrella(c, {44, 44}, 2.0, Pick(rng, {0xFFC93D, 0xFF6464, 0x9D72F2}));
  Cat(c, {44, 86}, 0.9, Hex(0xF0A040));
  if (rich >= 1) Frog(c, {70, 90}, 0.8);
  if (rich >= 2) Tulip(c, {12, 92}, 8, Hex(0xFF7EB8));
}

void SnailRain(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xBFE6FB, 0xF4FBFF);
  Rainbow(c, {70, 60}, 34, 2);
  Cloud(c, {24, 20}, 1.0);
  Grass(c, 76, Hex(0x8ED06A));
  Snail(c, {44, 86}, 2.0, Pick(rng, {0xFF9F40, 0xB07AE0, 0xFFC93D}));
  Mushroom(c, {84, 84}, 0.8, Hex(0xE0594F));
  for (int i = 0; i < 3 + rich * 2; ++i) {
    Vec2 p{rng.Range(8, 94), rng.Range(84, 96)};
    c.Fill(Union(Circle(p, 1.2), Polygon({p + Vec2{-1.1, -0.4}, p + Vec2{0, -3}, p + Vec2{1.1, -0.4}})), Hex(0x7FC8F8));
  }
  if (rich >= 2) StemFlower(c, {14, 88}, 10, 3, Hex(0xFF7EB8));
}

void ButterflyGarden(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xE8F8E0, 0xFFFFFF);
  Grass(c, 70, Hex(0x9BD46A));
  for (int i = 0; i < 5 + rich * 2; ++i)
    StemFlower(c, {rng.Range(6, 94), rng.Range(84, 98)}, rng.Range(8, 18), rng.Range(2.4, 3.6), Pick(rng, {0xFF7EB8, 0xFFC93D, 0x9D72F2, 0xFF6464}));
  Butterfly(c, {46, 36}, 2.4, Pick(rng, {0x4A9BF0, 0xFF9F40}), Hex(0xFFC93D));
  Butterfly(c, {78, 20}, 1.2, Hex(0xFF7EB8), Hex(0x9D72F2));
  if (rich >= 1) Snail(c, {20, 78}, 0.8, Hex(0xFF9F40));
}

void CrabSand(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8FD8F5, 0xE6F8FF);
  Sea(c, rng, 36, 0x4ABCE8, 0x2A8AC8, 2);
  c.Fill(Rolling(54, 3, 1, 0.3), Hex(0xF8E8C0));
  c.Fill(Rolling(58, 3, 1, 0.6), Hex(0xF4DFA8));
  Crab(c, {48, 84}, 2.2);
  // Each shell is the upper half of a disc: the rectangle stops half a unit below its centre.
  for (Vec2 s : {Vec2{16, 70}, Vec2{82, 92}}) c.Fill(Intersect(Circle(s, 4), Rect(s - Vec2{5, 5}, s + Vec2{5, 0.5})), Hex(0xFFB3C8));
  if (rich >= 1) Starfish(c, {80, 68}, 1.3, Hex(0xFFB03D));
  if (rich >= 2) Seagull(c, {20, 92}, 1.0);
  Sun(c, {20, 14}, 6);
}

void OctopusDeep(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x3A8AC8)}, {1, Hex(0x1A3A78)}}));
  Bubbles(c, rng, 8 + rich * 3, 6, 80);
  c.Fill(Rolling(90, 2, 1.3, 1), Hex(0xD8C08C));
  Octopus(c, {50, 50}, 2.2, Pick(rng, {0xFF7E9E, 0xB07AE0, 0xFF9F40}));
  Seaweed(c, {12, 96}, 30, Hex(0x2F9A55));
  Seaweed(c, {88, 96}, 24, Hex(0x3FA65A));
  if (rich >= 1) Fish(c, {80, 24}, 0.9, Hex(0xFFC93D), true);
  if (rich >= 2) Chest(c, {30, 94}, 0.8);
}

void SubmarineBubbles(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x4AA8DA)}, {1, Hex(0x1E4E90)}}));
  for (int i = 0; i < 3; ++i) c.Fill(Polygon({{30.0 + i * 22, -1}, {36.0 + i * 22, -1}, {26.0 + i * 22, 50}, {22.0 + i * 22, 50}}), kWhite, 0.1);
  c.Fill(Rolling(92, 2, 1.1, 0.4), Hex(0xD8C08C));
  Submarine(c, {50, 50}, 1.8);
  Bubbles(c, rng, 9 + rich * 3, 8, 40);
  Jellyfish(c, {82, 74}, 1.2, Hex(0xFF9FD0));
  if (rich >= 1) Fish(c, {18, 74}, 0.9, Hex(0xFF9F40));
  if (rich >= 2) Coral(c, {64, 96}, 1.0, Hex(0xFF7E9E));
}

void SailSunset(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x6A5AB8, 0xE07AA8, 0xFFB37A, 0.55);
  // The sun is centred at y 58 and the sea starts at 60, so the water covers nearly half of the
  // disc. Painting the sea first would leave a full sun lying on it.
  Sun(c, {50, 58}, 14, Hex(0xFFE08F));
  Sea(c, rng, 60, 0xF39A7C, 0x7A5B9E, 0);
  // Reflected light in five strips that get shorter with depth: from 24 units long at y 64 to 12
  // at y 84.
  for (int i = 0; i < 5; ++i) c.Fill(Capsule({50 - 12.0 + i * 1.5, 64.0 + i * 5}, {50 + 12.0 - i * 1.5, 64.0 + i * 5}, 0.9), Hex(0xFFE08F), 0.6);
  Sailboat(c, {30, 70}, 1.4, Hex(0x4A3A70), Hex(0x5A4685));
  if (rich >= 1) Birds(c, rng, 3, 14, 34, Hex(0x4A3A70));
  if (rich >= 2) Sailboat(c, {82, 62}, 0.6, Hex(0x4A3A70), Hex(0x5A4685), true);
}

void MountainLake(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x8FD3FF, 0xE4F6FF);
  Mountains(c, 58, Hex(0x7A8AB8), Hex(0x5A6A9A), true);
  c.Fill(Rect({-1, 58}, {101, 101}), Hex(0x4AB0E8));
  // The reflections use the same base corners and peak columns as Mountains with its base at 58,
  // turned downwards and a little shorter: 30 and 38 units against 38 and 44. They are
  // translucent, and must follow if the mountains move.
  c.Fill(Polygon({{-10, 58}, {28, 88}, {62, 58}}), Hex(0x7A8AB8), 0.35);
  c.Fill(Polygon({{30, 58}, {68, 96}, {110, 58}}), Hex(0x5A6A9A), 0.35);
  for (int i = 0; i < 3; ++i) Pine(c, {6.0 + i * 8, 62}, 0.9 + i * 0.1, Hex(0x3F9A55));
  Canoe(c, {60, 78}, 1.3, Pick(rng, {0xE0594F, 0xFFC93D}));
  if (rich >= 1) Cloud(c, {82, 16}, 0.8);
  if (rich >= 2) Birds(c, rng, 2, 8, 20, kInk);
}

void VolcanoIsland(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xFFD2B0, 0xFFF1DE);
  Sea(c, rng, 70, 0x4AB0E8, 0x2A78C0, 3);
  Volcano(c, 72, true);
  // The sand is painted after the volcano and covers the straight lower edge of its cone.
  c.Fill(Ellipse({50, 72}, {44, 5}), Hex(0xF4DFA8));
  Palm(c, {18, 74}, 1.1);
  Palm(c, {84, 74}, 1.0, true);
  if (rich >= 1) Whale(c, {70, 88}, 0.6, Hex(0x4A7FC8), true);
  if (rich >= 2) Birds(c, rng, 3, 10, 24, Hex(0x6A4A4A));
}

void DogPark(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x9ED8FF, 0xE9F7FF);
  for (int i = 0; i < 3; ++i) RoundTree(c, {14.0 + i * 36, 64}, 1.4, Hex(0x5DBB6A));
  Grass(c, 64, Hex(0x8ED06A));
  c.Fill(Capsule({-2, 80}, {102, 74}, 3), Hex(0xE8D0A0));
  Dog(c, {40, 92}, 1.8, Pick(rng, {0xE8C89A, 0xB07A4A, 0xFFFFFF}));
  c.Fill(Circle({74, 88}, 3.4), Hex(0xFF6464));
  c.Fill(Arc({74, 88}, 3.4, 0.5, 200, 340), kWhite);
  if (rich >= 1) Birds(c, rng, 2, 10, 24, kInk);
  if (rich >= 2) {
    c.Fill(Rect({80, 64}, {96, 66}), kWood);
    c.Fill(Union(Rect({81, 66}, {82.5, 72}), Rect({93.5, 66}, {95, 72})), kDarkWood);
  }
}

void BirdBlossom(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xFFE6EE, 0xFFF8FA);
  Sun(c, {80, 80}, 10, Hex(0xFFD6A0));
  // The branch takes its blossom draws before the bird's colour is picked. Both birds stand at
  // heights read off the sloping branch, which at x 46 has its centre at about y 50.4 and is 4.4
  // units thick.
  Branch(c, {-2, 58}, {86, 44}, 2.2, true, rng);
  Bird(c, {46, 52}, 1.7, Pick(rng, {0x4A9BF0, 0xFF9F40, 0x52C46A}));
  if (rich >= 1) Bird(c, {70, 47.5}, 1.0, Hex(0xFF6464), true);
  for (int i = 0; i < 4 + rich * 3; ++i) {
    Vec2 p{rng.Range(6, 94), rng.Range(64, 96)};
    c.Fill(Rotate(Ellipse(p, {1.6, 0.9}), p, rng.Range(0, 180)), Hex(0xFFC0D6));
  }
}

void AppleTree(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xBFE6FB, 0xF4FBFF);
  Grass(c, 76, Hex(0x8ED06A));
  // The tree is drawn here with its own pen and not through RoundTree, because the apples need the
  // same coordinates to hang in the crown. Their positions scale with the tree, while their size
  // of 0.9 does not.
  Pen p{{48, 80}, 2.6};
  c.Fill(p.Box(-1.8, -13, 1.8, 0, 0.6), kWood);
  c.Fill(Union({p.Dot(0, -20, 8), p.Dot(-6, -15, 6), p.Dot(6, -15, 6)}), kLeaf);
  for (int i = 0; i < 7; ++i) Apple(c, p(rng.Range(-9, 9), rng.Range(-24, -12)), 0.9, Hex(0xE0344F));
  c.Fill(Polygon({{70, 82}, {88, 82}, {86, 94}, {72, 94}}), Hex(0xB07A4A));
  c.Fill(Arc({79, 82}, 8, 0.8, 200, 340), Hex(0x8A5A3C));
  for (double x : {74.0, 79.0, 84.0}) Apple(c, {x, 80}, 0.8, Hex(0xE0344F));
  if (rich >= 1) Apple(c, {30, 92}, 0.8, Hex(0x8CC84A));
  if (rich >= 2) Bird(c, {16, 70}, 0.9, Hex(0x4A9BF0));
}

void HedgehogAutumn(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xF3E6D6, 0xF8EEDF);
  const Rgba canopy[] = {Hex(0xE8743B), Hex(0xF2A33A), Hex(0xD0553A)};
  for (int i = 0; i < 3; ++i) RoundTree(c, {16.0 + i * 34, 66}, 1.7, canopy[i]);
  Grass(c, 66, Hex(0xC9854E));
  Hedgehog(c, {46, 88}, 1.8);
  for (int i = 0; i < 8 + rich * 5; ++i) {
    // The first six leaves are kept at y 72 or lower and so lie on the ground; the others may be
    // anywhere from y 10 down, as if falling. At richness 0 that means six on the ground and two
    // free.
    Vec2 p{rng.Range(4, 96), rng.Range(i < 6 ? 72 : 10, 98)};
    c.Fill(Rotate(Ellipse(p, {1.8, 1.0}), p, rng.Range(0, 180)), canopy[i % 3], 0.9);
  }
  if (rich >= 1) Mushroom(c, {80, 90}, 0.7, Hex(0xE0594F));
  if (rich >= 2) Apple(c, {66, 92}, 0.8, Hex(0xE0344F));
}

void CityNight(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x141C44, 0x4A3A80);
  Stars(c, rng, 12 + rich * 4, 40);
  Moon(c, {78, 18}, 8);
  Skyline(c, rng, 80, Hex(0x2A3060), true);
  c.Fill(Rect({-1, 80}, {101, 101}), Hex(0x1E2450));
  for (int i = 0; i < 6; ++i) c.Fill(Rect({6.0 + i * 16, 88}, {14.0 + i * 16, 89.2}), Hex(0xFFE58A), 0.6);
  Car(c, {30, 92}, 0.9, Hex(0xFFC93D));
  if (rich >= 1) Ufo(c, {26, 24}, 0.6, false);
  if (rich >= 2) Car(c, {72, 94}, 0.8, Hex(0xFF6464), true);
}

void BicycleHill(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x9ED8FF, 0xD6F0FF, 0xFFF4E0);
  Sun(c, {78, 22}, 8);
  c.Fill(Rolling(70, 6, 0.5, 3.6), Hex(0xA8DCB0));
  c.Fill(Rolling(80, 4, 0.7, 1.2), Hex(0x8ED06A));
  c.Fill(Capsule({-2, 92}, {102, 86}, 2.4), Hex(0xE8D0A0));
  Bicycle(c, {46, 90}, 2.0, Pick(rng, {0xFF6464, 0x4A9BF0, 0x9D72F2}));
  if (rich >= 1) RoundTree(c, {14, 76}, 1.2);
  if (rich >= 2) House(c, {84, 74}, 0.6, Hex(0xFFE3B3), Hex(0x4A9BF0));
  // The richness is the number of birds here, so the poorest version has none.
  Birds(c, rng, rich, 10, 24, kInk);
}

void PaperPlaneClouds(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x6FBCF2, 0xCDEBFF);
  // Rows of cloud 8 units apart form a floor in the lower part of the picture. Each is raised by
  // up to 4 units at random, and a higher richness adds further rows towards the bottom edge.
  for (int i = 0; i < 3 + rich; ++i) Cloud(c, {rng.Range(10, 90), 70.0 + i * 8 - rng.Range(0, 4)}, rng.Range(1.0, 1.5));
  Cloud(c, {18, 22}, 0.8, 0.8);
  c.Fill(Arc({34, 70}, 26, 0.4, 200, 300), kWhite, 0.8);
  PaperPlane(c, {60, 36}, 2.2, -12);
  if (rich >= 1) Birds(c, rng, 3, 10, 30, Hex(0x3A4A78));
  if (rich >= 2) HotAirBalloon(c, {84, 54}, 0.6, Hex(0xFF6464), Hex(0xFFE066));
}

void PlanetsSpace(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x120F2E)}, {1, Hex(0x36265F)}}));
  c.Fill(Circle({26, 70}, 34), Radial({26, 70}, 34, {{0, WithAlpha(Hex(0xB96BD8), 0.35)}, {1, WithAlpha(Hex(0xB96BD8), 0)}}));
  Stars(c, rng, 26 + rich * 8, 98);
  Planet(c, {58, 44}, 18, Hex(0xF7A86B), Hex(0xD9705A), true);
  Planet(c, {18, 80}, 7, Hex(0x7FD4FF), Hex(0x4A9BF0), false);
  c.Fill(Circle({86, 84}, 4), Hex(0x8FA3C9));
  if (rich >= 1) Rocket(c, {84, 22}, 0.7, 45, true);
  if (rich >= 2) Ufo(c, {24, 22}, 0.6, false);
}

void SatelliteEarth(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x0E1230)}, {1, Hex(0x1E2458)}}));
  Stars(c, rng, 24 + rich * 6, 70);
  const Vec2 e{50, 120};
  // The air around the globe. The gradient starts fading at 0.85 * 62 = 52.7, and the globe
  // painted next covers everything within 52, so what stays visible is the narrow ring out to 56.
  c.Fill(Circle(e, 56), Radial(e, 62, {{0.85, WithAlpha(Hex(0x7FD4FF), 0.5)}, {1, WithAlpha(Hex(0x7FD4FF), 0)}}));
  c.Fill(Circle(e, 52), Hex(0x3F8FD0));
  // The land is made of simple ellipses cut with the globe, so coasts near the horizon end on its
  // curve. The clouds below are cut in the same way.
  c.Fill(Intersect(Circle(e, 52), Union({Ellipse({30, 76}, {14, 6}), Ellipse({68, 82}, {18, 8}), Ellipse({50, 96}, {10, 4})})), Hex(0x52C46A));
  c.Fill(Intersect(Circle(e, 52), Union(Ellipse({40, 80}, {12, 2}), Ellipse({76, 74}, {8, 1.6}))), kWhite, 0.8);
  Satellite(c, {54, 36}, 1.8);
  if (rich >= 1) FullMoon(c, {86, 16}, 6);
  if (rich >= 2) Rocket(c, {18, 26}, 0.6, 30, true);
}

void SwanLake(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0xB8D8F8, 0xE8F0FA, 0xFFF0F0);
  for (int i = 0; i < 6; ++i) RoundTree(c, {4.0 + i * 19, 56}, 1.0, i % 2 ? Hex(0x6BBF7A) : Hex(0x8FCB98));
  c.Fill(Rect({-1, 56}, {101, 101}), Linear({0, 56}, {0, 100}, {{0, Hex(0x8FD0F0)}, {1, Hex(0x4A9BD0)}}));
  for (int i = 0; i < 4; ++i) c.Fill(Capsule({rng.Range(10, 90), 62.0 + i * 9}, {rng.Range(10, 90), 62.0 + i * 9}, 0.5), kWhite, 0.5);
  Swan(c, {44, 80}, 1.8);
  if (rich >= 1) Swan(c, {76, 72}, 0.9, true);
  if (rich >= 2) for (int i = 0; i < 3; ++i) c.Fill(Ellipse({16.0 + i * 7, 90}, {3, 1.1}), Hex(0x52B04A));
}

void ChickNest(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xFFF6D6, 0xFFFFF0);
  // No blossoms are asked for, so this call leaves the Rng untouched.
  Branch(c, {-2, 78}, {102, 70}, 2.6, false, rng);
  for (Vec2 l : {Vec2{88, 60}, Vec2{12, 70}, Vec2{70, 66}}) c.Fill(Rotate(Ellipse(l, {4, 1.8}), l, -25), kLeaf);
  Nest(c, {48, 66}, 2.0);
  Chick(c, {44, 62}, 1.7);
  c.Fill(Ellipse({58, 60}, {3.2, 4}), Hex(0xBFE6FF));
  if (rich >= 1) {
    c.Fill(Ellipse({34, 61}, {3, 3.8}), Hex(0xBFE6FF));
    Bird(c, {74, 40}, 1.2, Hex(0x4A9BF0), true);
  }
  if (rich >= 2) Sun(c, {16, 18}, 7);
}

void BeehiveGarden(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xD8F2FF, 0xF6FCFF);
  c.Fill(Capsule({-2, 26}, {70, 20}, 2.2), kDarkWood);
  c.Fill(Rotate(Ellipse({60, 16}, {4, 1.8}), {60, 16}, -30), kLeaf);
  Beehive(c, {38, 26}, 2.0);
  Grass(c, 78, Hex(0x8ED06A));
  for (int i = 0; i < 5 + rich * 2; ++i) StemFlower(c, {rng.Range(6, 94), rng.Range(88, 98)}, rng.Range(8, 14), 2.6, Pick(rng, {0xFF7EB8, 0xFFFFFF, 0x9D72F2}));
  Bee(c, {70, 50}, 1.5);
  Bee(c, {22, 62}, 1.0);
  if (rich >= 1) Bee(c, {84, 36}, 0.9);
  if (rich >= 2) Sunflower(c, {86, 96}, 22, 6);
}

void TreasureSeabed(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x3A9ACC)}, {1, Hex(0x1A4A88)}}));
  c.Fill(Rolling(80, 3, 0.9, 1.7), Hex(0xD8C08C));
  Chest(c, {46, 88}, 2.0);
  Anchor(c, {82, 70}, 1.6);
  Seaweed(c, {14, 92}, 26, Hex(0x2F9A55));
  Fish(c, {40, 34}, 1.3, Pick(rng, {0xFFC93D, 0xFF9F40}));
  if (rich >= 1) Starfish(c, {72, 92}, 1.2, Hex(0xFF7E9E));
  if (rich >= 2) Jellyfish(c, {78, 22}, 1.0, Hex(0xD0A0FF));
  Bubbles(c, rng, 6 + rich * 3, 6, 70);
}

void PirateShip(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x8FD3FF, 0xCDEFFF, 0xFFF1DE, 0.6);
  Sun(c, {82, 16}, 6);
  Sea(c, rng, 66, 0x4AB0E8, 0x2A70B8, 4);
  Ship(c, {46, 68}, 1.8);
  // Translucent water over the lower hull, which ends at about y 75.2 while the waves begin near
  // 72. The ship appears to lie in the sea and not on it.
  c.Fill(Waves(72, 1.5, 4, 0.5), Hex(0x3A90D0), 0.6);
  if (rich >= 1) {
    c.Fill(Ellipse({88, 70}, {10, 4}), Hex(0xF4DFA8));
    Palm(c, {88, 68}, 0.7, true);
  }
  if (rich >= 2) Seagull(c, {16, 30}, 0.9);
}

void SledHill(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xB8D8F2, 0xEAF4FC);
  Snowfall(c, rng, 14 + rich * 6, 70);
  c.Fill(Polygon({{-2, 52}, {102, 92}, {102, 102}, {-2, 102}}), kWhite);
  c.Fill(Polygon({{-2, 60}, {102, 100}, {102, 102}, {-2, 102}}), Hex(0xE3EEF9));
  Pine(c, {14, 56}, 1.3, Hex(0x5E9C8E), true);
  Pen p{{50, 70}, 1.8};
  // The slope falls 40 units over 104, an angle of about 21 degrees, and the sled is turned by the
  // same amount. The shapes are written out here because Sled has no angle argument. The rabbit
  // keeps its upright pose.
  c.Fill(Rotate(Union(p.Box(-8, -4, 8, -2.4, 0.8), p.Box(-9, -0.5, 8, 0.5, 0.4)), {50, 70}, 21), Hex(0xE0594F));
  Rabbit(c, {48, 64}, 1.0, kWhite);
  Mitten(c, {84, 40}, 1.2, Hex(0xFF6464));
  if (rich >= 1) Snowman(c, {84, 90}, 0.7, Hex(0x4A9BF0));
  if (rich >= 2) Pine(c, {28, 60}, 0.8, Hex(0x4E8C7E), true);
}

void CanoeRiver(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xA6DDF7, 0xE9F7FF);
  for (int i = 0; i < 5; ++i) Pine(c, {4.0 + i * 24, 48}, 1.2, i % 2 ? Hex(0x3F9A55) : Hex(0x4FAF62));
  Grass(c, 48, Hex(0x8ED06A));
  c.Fill(Polygon({{-2, 62}, {102, 54}, {102, 88}, {-2, 98}}), Hex(0x5FB8E0));
  for (int i = 0; i < 4; ++i) c.Fill(Capsule({rng.Range(10, 80), 66.0 + i * 7}, {rng.Range(20, 90), 64.0 + i * 7}, 0.45), kWhite, 0.5);
  Canoe(c, {48, 74}, 1.6, Pick(rng, {0xE0594F, 0xFFC93D}));
  if (rich >= 1) Duck(c, {82, 68}, 0.7, true);
  if (rich >= 2) Frog(c, {14, 94}, 0.6);
}

void BalloonsTown(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xBFE6FB, 0xFFFFFF);
  Rooftops(c, 86, Hex(0xF0B08A), rng, false);
  const Vec2 hand{50, 86};
  const Vec2 at[] = {{34, 30}, {52, 22}, {68, 34}, {44, 44}, {60, 48}};
  const uint32_t col[] = {0xFF6464, 0xFFC93D, 0x4A9BF0, 0x52C46A, 0x9D72F2};
  // The two arrays hold five places and five colours, so the richness must not go above 2 here; a
  // higher value would read past their ends.
  const int n = 3 + rich;
  // One random start in the palette replaces a draw per balloon. Counting on from it, modulo 5,
  // gives up to five balloons different colours: starting at 3, four of them get 3, 4, 0 and 1.
  const int first = rng.Int(0, 4);
  // All strings are painted in a loop of their own, ahead of the balloons, so that no string
  // crosses a balloon that was painted earlier. Each starts 9 units below the centre, exactly at
  // the balloon's lower edge.
  for (int i = 0; i < n; ++i) c.Fill(Capsule(at[i] + Vec2{0, 9}, hand, 0.3), kInk, 0.7);
  for (int i = 0; i < n; ++i) {
    c.Fill(Ellipse(at[i], {7, 9}), Hex(col[(first + i) % 5]));
    c.Fill(Ellipse(at[i] + Vec2{-2.4, -3}, {1.6, 2.4}), kWhite, 0.5);
    c.Fill(Polygon({at[i] + Vec2{-1, 8.6}, at[i] + Vec2{1, 8.6}, at[i] + Vec2{0, 10.4}}), Hex(col[(first + i) % 5]));
  }
  Cloud(c, {84, 14}, 0.7);
}

void SunflowerField(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x7CC6F7, 0xBFE6FB, 0xFFF4D0);
  Sun(c, {50, 20}, 10);
  Hills(c, rng, 62, Hex(0xB9E59A), Hex(0x9BD46A));
  // The feet are at or below the bottom edge, so the stems leave the picture and the field seems
  // to continue. Heights alternate between 20 and 28, and the tall flower in front comes last.
  for (int i = 0; i < 6; ++i) Sunflower(c, {8.0 + i * 17, 100}, 20 + (i % 2) * 8.0, 5.5);
  Sunflower(c, {44, 102}, 36, 9);
  if (rich >= 1) Bee(c, {76, 44}, 1.0);
  if (rich >= 2) Birds(c, rng, 3, 10, 30, kInk);
}

void JellyfishDeep(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x1E3A78)}, {1, Hex(0x0E1A48)}}));
  for (int i = 0; i < 16; ++i) c.Fill(Circle({rng.Range(2, 98), rng.Range(2, 98)}, rng.Range(0.3, 0.8)), Hex(0x9FE0FF), 0.6);
  Jellyfish(c, {40, 36}, 2.4, Hex(0xFF9FD0));
  Jellyfish(c, {72, 58}, 1.6, Hex(0x9FE0FF));
  if (rich >= 1) Jellyfish(c, {20, 70}, 1.0, Hex(0xD0A0FF));
  if (rich >= 2) Fish(c, {76, 86}, 0.8, Hex(0xFFC93D), true);
  c.Fill(Rolling(94, 2, 1.2, 0.2), Hex(0x2A3A5A));
}

void SeagullPier(Canvas& c, Rng& rng, int rich) {
  Sky3(c, 0x9ED8FF, 0xD6F0FF, 0xFFF1DE, 0.6);
  Cloud(c, {70, 20}, 1.0);
  Sea(c, rng, 58, 0x4AB0E8, 0x2A78C0, 4);
  Pier(c, -2, 64, 70);
  Seagull(c, {40, 70}, 1.8);
  c.Fill(Rect({56, 60}, {60, 70}), kDarkWood);
  if (rich >= 1) Seagull(c, {58, 60}, 0.9, true);
  if (rich >= 2) Sailboat(c, {84, 64}, 0.7, Hex(0xE0594F), kWhite, true);
  Birds(c, rng, 1 + rich, 10, 30, kInk);
}

void FarmBarn(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0x9ED8FF, 0xE9F7FF);
  Sun(c, {16, 16}, 6);
  Hills(c, rng, 64, Hex(0xB9E59A), Hex(0x95D67A));
  Barn(c, {62, 72}, 1.6);
  Haystack(c, {24, 78}, 1.4);
  Cow(c, {40, 94}, 1.2);
  if (rich >= 1) Haystack(c, {90, 76}, 0.8);
  if (rich >= 2) Chick(c, {80, 94}, 0.9, true);
}

void WaterfallRainbow(Canvas& c, Rng& rng, int rich) {
  Sky(c, 0xA6DDF7, 0xE9F7FF);
  c.Fill(Polygon({{-2, 20}, {36, 24}, {40, 101}, {-2, 101}}), Hex(0x8A9A8A));
  c.Fill(Polygon({{102, 16}, {62, 22}, {58, 101}, {102, 101}}), Hex(0x7A8A7A));
  // The fall fits between the two cliffs, whose upper inner corners are at x 36 and x 62. The pool
  // painted next starts at the fall's lower end and covers the lower half of the foam.
  Waterfall(c, 36, 62, 24, 78);
  c.Fill(Rect({-1, 78}, {101, 101}), Linear({0, 78}, {0, 100}, {{0, Hex(0x7FD0F0)}, {1, Hex(0x4A9BD0)}}));
  Rainbow(c, {49, 84}, 22, 1.2);
  Pine(c, {12, 22}, 0.9);
  Pine(c, {88, 18}, 1.0);
  if (rich >= 1) Canoe(c, {74, 90}, 0.7, Hex(0xFFC93D));
  if (rich >= 2) Bird(c, {20, 60}, 0.8, Hex(0xFF6464));
  Birds(c, rng, 1 + rich, 6, 16, kInk);
}

void GiftTree(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Linear({0, 0}, {0, S}, {{0, Hex(0x2E3A6E)}, {1, Hex(0x4A5A9E)}}));
  Snowfall(c, rng, 16, 80);
  c.Fill(Rect({-1, 84}, {101, 101}), Hex(0xE3EEF9));
  Pen p{{46, 86}, 3.2};
  c.Fill(p.Box(-1.4, -4, 1.4, 0), kDarkWood);
  c.Fill(Union({p.Poly({{0, -13}, {-8, -3.5}, {8, -3.5}}), p.Poly({{0, -19}, {-6.2, -10}, {6.2, -10}}), p.Poly({{0, -24}, {-4.4, -16}, {4.4, -16}})}), Hex(0x3F9A55));
  c.Fill(Star(p(0, -24.5), p.s(2.2), p.s(0.9), 5, -90), Hex(0xFFD84D));
  for (int i = 0; i < 8; ++i) {
    // The height is drawn first because the allowed width depends on it. The half width grows from
    // 1.82 at -18 to 5.98 at -5, so ornaments spread further where the tree is broader.
    const double y = rng.Range(-18, -5), half = 1.5 + (y + 19) * 0.32;
    c.Fill(p.Dot(rng.Range(-half, half), y, 0.7), Pick(rng, {0xFF6464, 0xFFC93D, 0x7FD4FF}));
  }
  Gift(c, {74, 92}, 1.3, Hex(0xFF6464), Hex(0xFFE066));
  if (rich >= 1) Gift(c, {20, 92}, 1.0, Hex(0x9D72F2), Hex(0x7FD4FF));
  if (rich >= 2) Snowman(c, {88, 90}, 0.5, Hex(0x52C46A));
}

void WindowPlant(Canvas& c, Rng& rng, int rich) {
  c.FillAll(Solid(Hex(0xEDE4F6)));
  // A single draw decides the view, the moon, and whether a cloud or stars are added, so these
  // cannot contradict each other. The night version takes further draws for its stars, the day
  // version does not.
  const bool night = rng.Int(0, 1) == 1;
  Window(c, {20, 14}, {80, 64}, night ? Hex(0x2E3A6E) : Hex(0xA8DCFF), night);
  if (!night) Cloud(c, {40, 30}, 0.8);
  if (night) Stars(c, rng, 6, 60);
  c.Fill(Rect({10, 64}, {90, 70}), Hex(0xF4E6D0));
  PottedPlant(c, {36, 64}, 1.8, Hex(0xE0594F));
  Cat(c, {66, 64}, 1.1, Hex(0x8A8A9A), true);
  if (rich >= 1) PottedPlant(c, {84, 64}, 0.9, Hex(0x4A9BF0));
  if (rich >= 2) c.Fill(Rect({-1, 88}, {101, 101}), Hex(0xC89A6A));
}

// Keeps a name and its painter in one row, so the same index is valid for both and they cannot get
// out of step.
struct SubjectEntry {
  const char* name;
  Scene paint;
};

// The order here is only the catalogue; which level shows which is the generator's schedule.
const SubjectEntry kSubjects[] = {
    {"cat on a rooftop at night", CatRooftopNight},
    {"boat passing a lighthouse", BoatLighthouse},
    {"fox in a snowy forest", FoxSnowForest},
    {"whale under a rainbow", WhaleRainbow},
    {"hot-air balloon over the hills", BalloonHills},
    {"penguins on an ice floe", PenguinsIce},
    {"frog on a lily pad", FrogLilyPad},
    {"owl on a branch under the moon", OwlBranchMoon},
    {"rocket leaving a planet", RocketPlanet},
    {"snowman beside a pine", SnowmanPine},
    {"house on a hill at sunrise", HouseSunrise},
    {"fish around a coral reef", FishReef},
    {"bear by a campfire", BearCampfire},
    {"rabbit in the carrot patch", RabbitCarrots},
    {"bee over the sunflowers", BeeSunflowers},
    {"duck on a pond", DuckPond},
    {"turtle on a sunny beach", TurtleBeach},
    {"kite over a meadow", KiteMeadow},
    {"windmill in a tulip field", WindmillTulips},
    {"castle on a hill", CastleHill},
    {"train crossing a bridge", TrainBridge},
    {"car on a country road", CarCountryRoad},
    {"tent under the stars", TentStars},
    {"igloo under the northern lights", IglooLights},
    {"cactus in the desert", CactusDesert},
    {"palms at an oasis", Oasis},
    {"mushroom houses in the wood", MushroomHouses},
    {"flying saucer over a field", UfoField},
    {"robot watering a flower", RobotFlower},
    {"ice cream on the beach", IceCreamBeach},
    {"birthday cake with candles", BirthdayCake},
    {"tea time by the window", TeaTime},
    {"basket of strawberries", StrawberryBasket},
    {"pumpkins at dusk", PumpkinDusk},
    {"lanterns over the town", LanternFestival},
    {"umbrella in the rain", UmbrellaRain},
    {"snail after the rain", SnailRain},
    {"butterflies in the garden", ButterflyGarden},
    {"crab on the sand", CrabSand},
    {"octopus in the deep", OctopusDeep},
    {"yellow submarine", SubmarineBubbles},
    {"sailing at sunset", SailSunset},
    {"canoe on a mountain lake", MountainLake},
    {"volcano island", VolcanoIsland},
    {"dog and ball in the park", DogPark},
    {"bird on a blossom branch", BirdBlossom},
    {"apple tree and basket", AppleTree},
    {"hedgehog under autumn trees", HedgehogAutumn},
    {"city at night", CityNight},
    {"bicycle on a hill road", BicycleHill},
    {"paper plane over the clouds", PaperPlaneClouds},
    {"planets in space", PlanetsSpace},
    {"satellite over the earth", SatelliteEarth},
    {"swan on a lake", SwanLake},
    {"chick in a nest", ChickNest},
    {"beehive in the garden", BeehiveGarden},
    {"treasure on the seabed", TreasureSeabed},
    {"pirate ship at sea", PirateShip},
    {"sled on a snowy hill", SledHill},
    {"canoe down the river", CanoeRiver},
    {"balloons over the rooftops", BalloonsTown},
    {"sunflower field", SunflowerField},
    {"jellyfish in the dark sea", JellyfishDeep},
    {"seagulls on the pier", SeagullPier},
    {"barn and haystacks", FarmBarn},
    {"waterfall and rainbow", WaterfallRainbow},
    {"presents under the tree", GiftTree},
    {"plant on the windowsill", WindowPlant},
};

}  // namespace

// Computed from the table itself, so a new row is counted without any other change. Valid subject
// numbers run from 0 to one less than this.
int SubjectCount() { return static_cast<int>(sizeof(kSubjects) / sizeof(kSubjects[0])); }

// The index is used as it is, without a range check, so it must lie within the count above. The
// text is a string literal: it lives as long as the program and must not be freed.
const char* SubjectName(int subject) { return kSubjects[subject].name; }

// Paints over the whole canvas, as each scene begins with a full fill, and advances the caller's
// Rng by an amount that depends on the scene and the richness. The index must be in range.
// Richness 0 gives the basic picture, and 1 and 2 add to it.
void PaintSubject(int subject, Canvas& canvas, Rng& rng, int richness) { kSubjects[subject].paint(canvas, rng, richness); }

}  // namespace crease::levelgen
