#pragma once
// A small vector rasteriser for the generated sprites. Shapes are signed distance
// functions, so every edge gets an analytic anti-aliased coverage (one evaluation per
// pixel, no supersampling) and soft shadows are the same shapes with a wider ramp.
// Coordinates are "design units"; a view maps them to pixels so one drawing can be
// rendered at several sizes (a theme background and its square icon). y points down.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace crease::assetgen {

struct Vec2 {
  double x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double s) const { return {x * s, y * s}; }
  Vec2 operator/(double s) const { return {x / s, y / s}; }
};
double Dot(Vec2 a, Vec2 b);
double Length(Vec2 a);
/// The point at `deg` degrees (0 = +x, 90 = down on screen) and distance `r` from `c`.
Vec2 Polar(Vec2 c, double r, double deg);

/// Straight (not premultiplied) colour, each channel in [0, 1].
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(uint32_t rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba WithAlpha(Rgba c, double alpha);
/// Towards white (t > 0) or black (t < 0) by |t|.
Rgba Shade(Rgba c, double t);

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Signed distance in design units: negative inside, positive outside.
using Sdf = std::function<double(Vec2)>;
struct Shape {
  Sdf sdf;
  Box box;  // everything inside lies in this box
};

Shape Circle(Vec2 c, double r);
Shape Ellipse(Vec2 c, Vec2 radii);
Shape Rect(Vec2 min, Vec2 max);
Shape RoundRect(Vec2 min, Vec2 max, double radius);
/// A segment with round ends of radius `r`.
Shape Capsule(Vec2 a, Vec2 b, double r);
/// A closed polygon (any winding, may be concave).
Shape Polygon(std::vector<Vec2> points);
/// A round-ended band of half width `hw` along the circle of radius `r`, from `a0` to `a1` degrees.
Shape Arc(Vec2 c, double r, double hw, double a0, double a1);
Shape Ring(Vec2 c, double r, double hw);
/// A star with `points` tips, first tip at `rotDeg`; `round` rounds tips and notches.
Shape Star(Vec2 c, double rOuter, double rInner, int points, double rotDeg, double round = 0);
Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> shapes);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
/// Grows (d > 0) or shrinks the shape, rounding its corners.
Shape Grow(Shape s, double d);
Shape Translate(Shape s, Vec2 d);
Shape Rotate(Shape s, Vec2 pivot, double deg);
Shape Scale(Shape s, Vec2 pivot, double k);

using Paint = std::function<Rgba(Vec2)>;
using Stops = std::vector<std::pair<double, Rgba>>;
Paint Solid(Rgba c);
Paint Linear(Vec2 p0, Vec2 p1, Stops stops);
Paint Radial(Vec2 c, double r, Stops stops);
Rgba SampleStops(const Stops& stops, double t);

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return _w; }
  int Height() const { return _h; }
  /// pixel = design * scale + offset.
  void SetView(double scale, Vec2 offset);

  /// Paints `paint` over the shape. `soft` widens the edge ramp by that many design
  /// units (0: a crisp anti-aliased edge), for shadows and glows.
  void Fill(const Shape& s, const Paint& paint, double opacity = 1.0, double soft = 0.0);
  void Fill(const Shape& s, Rgba c, double opacity = 1.0, double soft = 0.0) { Fill(s, Solid(c), opacity, soft); }
  void FillAll(const Paint& paint);
  /// Removes coverage (alpha and colour) inside the shape.
  void Erase(const Shape& s, double soft = 0.0);
  /// Keeps only what lies inside the shape.
  void Clip(const Shape& s);

  /// 8-bit straight-alpha RGBA, rows top to bottom.
  std::vector<uint8_t> Rgba8() const;
  /// PNG file bytes (RGB when fully opaque, else RGBA).
  std::string EncodePng() const;

 private:
  double Coverage(const Shape& s, Vec2 design, double softPx) const;
  template <typename F>
  void ForPixels(const Box& box, double marginPx, F&& f);

  int _w, _h;
  double _scale = 1.0;
  Vec2 _offset;
  std::vector<double> _px;  // premultiplied rgba
};

/// PNG bytes for an 8-bit RGBA (channels 4) or RGB (channels 3) image.
std::string EncodePng(const std::vector<uint8_t>& pixels, int width, int height, int channels);

}  // namespace crease::assetgen
