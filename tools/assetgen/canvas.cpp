/*
 * Builds pictures from closures: each shape function returns a distance function plus a bounding
 * box, and the combining functions wrap the closures they are given and derive a new box from the
 * old ones. A canvas draws them by walking the pixels near the box, mapping each pixel centre back
 * to design units, turning the distance into coverage and blending the paint's colour over what is
 * there. The view set by SetView affects only later drawing calls, so it has to be set first.
 * Pixels stay premultiplied doubles until Rgba8 rounds them to straight 8-bit colour, which the
 * PNG encoder then packs.
 */
#include "canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
namespace {
// The writer's own deflate is quick but loose; zlib at its best level makes the committed
// pictures about a quarter smaller, and gives the same bytes for the same zlib version.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
  // compressBound gives the worst case for this input, so the buffer is large enough before
  // compress2 runs; compress2 then lowers size to the bytes really written.
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  // Ownership passes to the image writer, which releases the block with free by default, so it
  // must come from malloc and not from new.
  return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS ZlibCompress
// Static so that another part of the program that also compiles the writer cannot clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace crease::assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
Box Expand(Box b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }
Box Join(Box a, Box b) { return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)}; }
}  // namespace

double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
Vec2 Polar(Vec2 c, double r, double deg) {
  double a = deg * kPi / 180.0;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Rgba Hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}
Rgba Mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba WithAlpha(Rgba c, double alpha) { return {c.r, c.g, c.b, alpha}; }
Rgba Shade(Rgba c, double t) {
  Rgba target = t > 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
  return Mix(c, target, std::fabs(t));
}

Shape Circle(Vec2 c, double r) {
  return {[c, r](Vec2 p) { return Length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

// The distance is an estimate from the scaled length and its gradient, cheaper than solving for
// the nearest point. On an axis it is exact: with radii (4, 2) and a point 5 to the right, k0 =
// 1.25 and k1 = 0.3125, giving 1.25 * 0.25 / 0.3125 = 1. At the centre k1 is zero, so the smaller
// radius is returned instead of dividing.
Shape Ellipse(Vec2 c, Vec2 radii) {
  return {[c, radii](Vec2 p) {
            Vec2 q = p - c;
            double k0 = Length({q.x / radii.x, q.y / radii.y});
            double k1 = Length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
            if (k1 < 1e-12) return -std::min(radii.x, radii.y);
            return k0 * (k0 - 1.0) / k1;
          },
          {c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y}};
}

Shape RoundRect(Vec2 min, Vec2 max, double radius) {
  Vec2 c = (min + max) * 0.5;
  Vec2 half = (max - min) * 0.5;
  // A radius above half the shorter side would turn the inner rectangle inside out; a 10 by 4 box
  // asked for radius 5 gets 2 and becomes a pill.
  radius = std::min({radius, half.x, half.y});
  return {[c, half, radius](Vec2 p) {
            double qx = std::fabs(p.x - c.x) - half.x + radius;
            double qy = std::fabs(p.y - c.y) - half.y + radius;
            double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
            return outside + std::min(std::max(qx, qy), 0.0) - radius;
          },
          {min.x, min.y, max.x, max.y}};
}

Shape Rect(Vec2 min, Vec2 max) { return RoundRect(min, max, 0.0); }

Shape Capsule(Vec2 a, Vec2 b, double r) {
  return {[a, b, r](Vec2 p) {
            Vec2 pa = p - a, ba = b - a;
            double len2 = Dot(ba, ba);
            // Clamping keeps the nearest point on the segment, which makes the round ends; when a
            // equals b the length is zero and the shape falls back to a circle.
            double h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0;
            return Length(pa - ba * h) - r;
          },
          {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape Polygon(std::vector<Vec2> pts) {
  assert(pts.size() >= 3);
  Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  // The box has to be finished before pts is moved into the closure below.
  for (Vec2 v : pts) box = Join(box, {v.x, v.y, v.x, v.y});
  return {[pts = std::move(pts)](Vec2 p) {
            size_t n = pts.size();
            double d = Dot(p - pts[0], p - pts[0]);
            double s = 1.0;
            // Walks the edges with j trailing i, so the first pass takes the closing edge. d keeps
            // the smallest squared distance, leaving one square root for the end, and s flips
            // whenever an edge crosses the horizontal ray from p, so an odd number of crossings
            // means inside.
            for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              Vec2 e = pts[j] - pts[i];
              Vec2 w = p - pts[i];
              double h = Clamp01(Dot(w, e) / Dot(e, e));
              Vec2 b = w - e * h;
              d = std::min(d, Dot(b, b));
              bool c1 = p.y >= pts[i].y, c2 = p.y < pts[j].y, c3 = e.x * w.y > e.y * w.x;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          box};
}

Shape Arc(Vec2 c, double r, double hw, double a0, double a1) {
  Vec2 e0 = Polar(c, r, a0), e1 = Polar(c, r, a1);
  double span = a1 - a0;
  return {[=](Vec2 p) {
            double ang = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / kPi;
            // Measures the angle from a0 into [0, 360) so that arcs may pass through 0 degrees.
            // From 350 to 370, a point at 5 degrees gives 5 - 350 + 360 = 15, within the span of
            // 20. a1 must not be below a0. Outside the span the nearer end point gives the round
            // cap.
            double rel = std::fmod(ang - a0, 360.0);
            if (rel < 0) rel += 360.0;
            if (rel <= span) return std::fabs(Length(p - c) - r) - hw;
            return std::min(Length(p - e0), Length(p - e1)) - hw;
          },
          {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw}};
}

Shape Ring(Vec2 c, double r, double hw) {
  return {[c, r, hw](Vec2 p) { return std::fabs(Length(p - c) - r) - hw; },
          {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw}};
}

Shape Star(Vec2 c, double rOuter, double rInner, int points, double rotDeg, double round) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // The radii shrink by round first because Grow adds it back, so the rounded tips still end at
    // rOuter. Five points give ten corners 36 degrees apart, outer and inner in turn.
    double r = (i % 2 == 0 ? rOuter : rInner) - round;
    v.push_back(Polar(c, r, rotDeg + i * 180.0 / points));
  }
  return round > 0 ? Grow(Polygon(std::move(v)), round) : Polygon(std::move(v));
}

Shape Union(Shape a, Shape b) {
  Box box = Join(a.box, b.box);
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::min(a(p), b(p)); }, box};
}

Shape Union(std::vector<Shape> shapes) {
  assert(!shapes.empty());
  Box box = shapes[0].box;
  for (const Shape& s : shapes) box = Join(box, s.box);
  return {[shapes = std::move(shapes)](Vec2 p) {
            double d = shapes[0].sdf(p);
            for (size_t i = 1; i < shapes.size(); ++i) d = std::min(d, shapes[i].sdf(p));
            return d;
          },
          box};
}

// Cutting can only remove area, so the box of a still holds the result.
Shape Subtract(Shape a, Shape b) {
  Box box = a.box;
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), -b(p)); }, box};
}

Shape Intersect(Shape a, Shape b) {
  Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
          std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), b(p)); }, box};
}

Shape Grow(Shape s, double d) {
  // Shrinking keeps the old box, which is larger than needed but still encloses the shape.
  Box box = Expand(s.box, std::max(d, 0.0));
  return {[f = std::move(s.sdf), d](Vec2 p) { return f(p) - d; }, box};
}

Shape Translate(Shape s, Vec2 d) {
  Box box{s.box.x0 + d.x, s.box.y0 + d.y, s.box.x1 + d.x, s.box.y1 + d.y};
  return {[f = std::move(s.sdf), d](Vec2 p) { return f(p - d); }, box};
}

Shape Rotate(Shape s, Vec2 pivot, double deg) {
  double a = deg * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
  // The rotated box: the bounding box of the rotated corners.
  Vec2 corners[4] = {{s.box.x0, s.box.y0}, {s.box.x1, s.box.y0}, {s.box.x0, s.box.y1}, {s.box.x1, s.box.y1}};
  // Starts inside out so that the first Join replaces it with a real corner.
  Box box{1e30, 1e30, -1e30, -1e30};
  for (Vec2 q : corners) {
    Vec2 d = q - pivot;
    Vec2 r{pivot.x + d.x * ca - d.y * sa, pivot.y + d.x * sa + d.y * ca};
    box = Join(box, {r.x, r.y, r.x, r.y});
  }
  // Sampling turns the point back by the opposite angle, the inverse of the corner rotation above.
  // With 90 degrees about the origin, the corner (1, 0) moves to (0, 1), and sampling at (0, 1)
  // asks f about (1, 0).
  return {[f = std::move(s.sdf), pivot, ca, sa](Vec2 p) {
            Vec2 d = p - pivot;
            return f({pivot.x + d.x * ca + d.y * sa, pivot.y - d.x * sa + d.y * ca});
          },
          box};
}

// The result is multiplied by k so that it stays a distance in design units; otherwise edge ramps
// would widen or narrow with the scale. k must be positive.
Shape Scale(Shape s, Vec2 pivot, double k) {
  Box box{pivot.x + (s.box.x0 - pivot.x) * k, pivot.y + (s.box.y0 - pivot.y) * k, pivot.x + (s.box.x1 - pivot.x) * k,
          pivot.y + (s.box.y1 - pivot.y) * k};
  return {[f = std::move(s.sdf), pivot, k](Vec2 p) { return f(pivot + (p - pivot) / k) * k; }, box};
}

Paint Solid(Rgba c) {
  return [c](Vec2) { return c; };
}

Rgba SampleStops(const Stops& stops, double t) {
  assert(!stops.empty());
  if (t <= stops.front().first) return stops.front().second;
  // Stops must be in ascending order. Two stops at one position make a hard change: t exactly
  // there gets the earlier colour, and anything just above it blends from the later one.
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      double span = stops[i].first - stops[i - 1].first;
      double u = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
      u = u * u * (3.0 - 2.0 * u);  // smooth blends read softer than straight ramps
      return Mix(stops[i - 1].second, stops[i].second, u);
    }
  }
  return stops.back().second;
}

// Projects the point on the line from p0 to p1, so colour is constant across that line and the end
// stops extend past both points. The two points must differ, as len2 is the divisor.
Paint Linear(Vec2 p0, Vec2 p1, Stops stops) {
  Vec2 d = p1 - p0;
  double len2 = Dot(d, d);
  return [p0, d, len2, stops = std::move(stops)](Vec2 p) { return SampleStops(stops, Dot(p - p0, d) / len2); };
}

Paint Radial(Vec2 c, double r, Stops stops) {
  return [c, r, stops = std::move(stops)](Vec2 p) { return SampleStops(stops, Length(p - c) / r); };
}

Canvas::Canvas(int width, int height) : _w(width), _h(height), _px(static_cast<size_t>(width) * height * 4, 0.0) {}

void Canvas::SetView(double scale, Vec2 offset) {
  _scale = scale;
  _offset = offset;
}

double Canvas::Coverage(const Shape& s, Vec2 design, double softPx) const {
  double dPx = s.sdf(design) * _scale;
  double t = Clamp01(0.5 - dPx / softPx);
  return softPx > 1.0 ? t * t * (3.0 - 2.0 * t) : t;
}

template <typename F>
void Canvas::ForPixels(const Box& box, double marginPx, F&& f) {
  int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * _scale + _offset.x - marginPx)));
  int y0 = std::max(0, static_cast<int>(std::floor(box.y0 * _scale + _offset.y - marginPx)));
  int x1 = std::min(_w, static_cast<int>(std::ceil(box.x1 * _scale + _offset.x + marginPx)));
  int y1 = std::min(_h, static_cast<int>(std::ceil(box.y1 * _scale + _offset.y + marginPx)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Samples at the pixel centre, hence the half; this inverts the mapping used for the bounds
      // above.
      Vec2 design{(x + 0.5 - _offset.x) / _scale, (y + 0.5 - _offset.y) / _scale};
      f(&_px[(static_cast<size_t>(y) * _w + x) * 4], design);
    }
}

void Canvas::Fill(const Shape& s, const Paint& paint, double opacity, double soft) {
  // The one pixel of anti-aliasing does not depend on the view, while soft is in design units and
  // scales with it, so a shadow keeps its proportions at other sizes.
  double softPx = 1.0 + soft * _scale;
  ForPixels(s.box, softPx, [&](double* px, Vec2 p) {
    double k = Coverage(s, p, softPx) * opacity;
    if (k <= 0) return;
    Rgba c = paint(p);
    double a = Clamp01(c.a * k);
    // Source-over blending on premultiplied values: red 1 at a = 0.5 over a stored 0.2 gives 0.5 +
    // 0.1 = 0.6. The paint's straight colour is premultiplied here by the factor a.
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
  });
}

void Canvas::FillAll(const Paint& paint) {
  ForPixels({-1e9, -1e9, 1e9, 1e9}, 0, [&](double* px, Vec2 p) {
    Rgba c = paint(p);
    double a = Clamp01(c.a);
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
  });
}

void Canvas::Erase(const Shape& s, double soft) {
  double softPx = 1.0 + soft * _scale;
  ForPixels(s.box, softPx, [&](double* px, Vec2 p) {
    double keep = 1.0 - Coverage(s, p, softPx);
    // Colour must fade together with alpha because it is stored premultiplied.
    for (int i = 0; i < 4; ++i) px[i] *= keep;
  });
}

void Canvas::Clip(const Shape& s) {
  // Walks beyond the shape's own box on purpose, since the pixels outside it are the ones to
  // clear.
  ForPixels({-1e9, -1e9, 1e9, 1e9}, 0, [&](double* px, Vec2 p) {
    double keep = Coverage(s, p, 1.0);
    for (int i = 0; i < 4; ++i) px[i] *= keep;
  });
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(_px.size());
  auto q = [](double v) { return static_cast<uint8_t>(std::floor(Clamp01(v) * 255.0 + 0.5)); };
  for (size_t i = 0; i < _px.size(); i += 4) {
    double a = _px[i + 3];
    uint8_t a8 = q(a);
    // Tested after rounding, so nearly invisible pixels become plain zero too, and the divisions
    // below never see a zero alpha.
    if (a8 == 0) {
      out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
      continue;
    }
    out[i] = q(_px[i] / a);
    out[i + 1] = q(_px[i + 1] / a);
    out[i + 2] = q(_px[i + 2] / a);
    out[i + 3] = a8;
  }
  return out;
}

namespace {
// The image writer's output callback; context is the string that EncodePng passes, and each call
// appends to it.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::string EncodePng(const std::vector<uint8_t>& pixels, int width, int height, int channels) {
  stbi_write_png_compression_level = 9;
  std::string out;
  stbi_write_png_to_func(AppendBytes, &out, width, height, channels, pixels.data(), width * channels);
  return out;
}

std::string Canvas::EncodePng() const {
  std::vector<uint8_t> rgba = Rgba8();
  bool opaque = true;
  // Judged on the rounded alpha, so 0.999 becomes 255 and counts as opaque.
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  if (!opaque) return assetgen::EncodePng(rgba, _w, _h, 4);
  std::vector<uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return assetgen::EncodePng(rgb, _w, _h, 3);
}

}  // namespace crease::assetgen
