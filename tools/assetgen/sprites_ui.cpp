// The interface kit: flat, rounded, friendly; white glyphs on colour, a darker lip under
// every pressable face, soft shadows. Sizes are in pixels (design units at scale 1).
#include <cmath>
#include <string>
#include <utility>

#include "sprite_kit.h"

namespace crease::assetgen {

namespace {

using namespace palette;

// The centre sits 6 px above the canvas middle. With a radius of 54 the face spans y 4 to 112,
// which leaves 16 px below it for the lip and the shadow.
constexpr Vec2 kC{64, 58};  // glyph centre on a 128 px round button

Vec2 At(double dx, double dy) { return {kC.x + dx, kC.y + dy}; }

double Luminance(Rgba c) {
  // Undoes the sRGB curve, because luminance has to be summed from linear light. Channels run from
  // 0 to 1: 0.5 becomes about 0.214, and white sums to exactly 1.
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Rgba a, Rgba b) {
  double la = Luminance(a), lb = Luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is at least 1. White on black gives 1.05 / 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

/// A pressable face deepened, its hue kept, until white text or a white glyph on it reads at
/// 4.5:1 or better (WCAG AA) even where the top sheen lightens the face behind the letters'
/// tops; a face dark enough already stays as it is.
Rgba ForWhite(Rgba face) {
  constexpr double kSheenBehindText = 0.16;
  // The target of 4.6 leaves a little margin over 4.5. It is met once the lightened face has a
  // luminance of about 0.178 or less (1.05 / 4.6 - 0.05). The lightened mix is only measured; what
  // comes back is the plain face. The limit of 60 steps guarantees an end.
  for (int i = 0; i < 60 && Contrast(kWhite, Mix(face, kWhite, kSheenBehindText)) < 4.6; ++i) face = Shade(face, -0.03);
  return face;
}

// The shadow goes down before the face that casts it. The cover in icon_off_overlay repeats this
// centre and radius, so change them together.
void RoundBase(Canvas& c, Rgba colour) {
  Shape face = Circle(kC, 54);
  DropShadow(c, face, 9, 6, 0.22);
  RaisedFace(c, face, colour, 7);
}

/// A white glyph with a faint darker copy under it, so it sits on the face.
void Glyph(Canvas& c, const Shape& g, Rgba base) {
  // The copy is 3 px lower and painted first, so only its lower edge shows from under the white
  // glyph.
  c.Fill(Translate(g, {0, 3}), Shade(base, -0.45), 0.35, 1.5);
  c.Fill(g, kWhite);
}

/// Cuts a gap around the slash and draws it: the universal "off".
Shape WithSlash(const Shape& g) {
  // The slash has a half width of 5 and the cut around it 10, so 5 px of the face shows on either
  // side. Its ends reach about 48 + 5 = 53 px from the centre, just inside the 54 px face.
  Shape slash = Capsule(At(-34, -34), At(34, 34), 5);
  return Union(Subtract(g, Grow(slash, 5)), slash);
}

// half measures to the ends of the centre lines, and the stroke radius comes on top: Cross(kC, 17,
// 7) reaches 24 px in each direction.
Shape Cross(Vec2 c, double half, double r) {
  return Union(Capsule({c.x - half, c.y - half}, {c.x + half, c.y + half}, r),
               Capsule({c.x - half, c.y + half}, {c.x + half, c.y - half}, r));
}

Shape Gear(Vec2 c, double rBody, double rTooth, int teeth, double toothW, double hole) {
  std::vector<Shape> parts{Circle(c, rBody)};
  for (int i = 0; i < teeth; ++i) {
    // One tooth, pointing up, that the loop turns into place; 8 teeth stand 45 degrees apart. It
    // runs 6 px into the body, which buries its rounded lower corners and leaves no gap against
    // the curved rim.
    Shape t = RoundRect({c.x - toothW / 2, c.y - rTooth}, {c.x + toothW / 2, c.y - rBody + 6}, 3.5);
    parts.push_back(Rotate(t, c, i * 360.0 / teeth));
  }
  // The hole is cut after everything is joined, so nothing added to parts can cover it.
  return Subtract(Union(std::move(parts)), Circle(c, hole));
}

Shape Speaker(Vec2 o) {
  std::vector<Vec2> pts = {{-24, -9}, {-13, -9}, {1, -21}, {1, 21}, {-13, 9}, {-24, 9}};
  for (Vec2& p : pts) p = p + o;
  // Growing the outline by 3 rounds its corners and widens it too: the speaker spans -27 to 4
  // across and 24 up and down from o.
  return Grow(Polygon(pts), 3);
}

Shape SoundOn() {
  // The origin is shifted left to balance the waves on the right: speaker and arcs together span
  // about -33 to 28 around the glyph centre. SoundOff shifts by 10 for its cross in the same way.
  Vec2 o = At(-6, 0);
  return Union({Speaker(o), Arc(o + Vec2{4, 0}, 14, 3.8, -48, 48), Arc(o + Vec2{4, 0}, 26, 3.8, -52, 52)});
}

Shape SoundOff() {
  Vec2 o = At(-10, 0);
  return Union(Speaker(o), Cross(o + Vec2{26, 0}, 8, 4));
}

Shape Music() {
  Shape head1 = Rotate(Ellipse(At(-15, 19), {11, 8.5}), At(-15, 19), -22);
  Shape head2 = Rotate(Ellipse(At(17, 13), {11, 8.5}), At(17, 13), -22);
  Shape stem1 = Rect(At(-8, -20), At(-3, 18));
  Shape stem2 = Rect(At(24, -27), At(29, 12));
  // The slanted beam is drawn over both stems, whose tops end inside it, so their square ends do
  // not show.
  Shape beam = Polygon({At(-8, -22), At(29, -30), At(29, -19), At(-8, -11)});
  return Union({head1, head2, stem1, stem2, beam});
}

Shape Vibration() {
  Shape phone = Subtract(RoundRect(At(-14, -24), At(14, 24), 7), RoundRect(At(-9, -18), At(9, 14), 3));
  std::vector<Shape> parts{phone, Circle(At(0, 19), 2.5)};
  for (int side : {-1, 1}) {
    // side mirrors the zigzag to the left and right of the phone. The five points alternate
    // between 23 and 30 px from the centre, and the round ends of the capsules close the bends.
    double x0 = side * 23, x1 = side * 30;
    Vec2 pts[] = {At(x0, -15), At(x1, -7.5), At(x0, 0), At(x1, 7.5), At(x0, 15)};
    for (int i = 0; i < 4; ++i) parts.push_back(Capsule(pts[i], pts[i + 1], 2.6));
  }
  return Union(std::move(parts));
}

Shape Bulb() {
  Shape glass = Union(Circle(At(0, -8), 22), Polygon({At(-15, 4), At(15, 4), At(10, 20), At(-10, 20)}));
  Shape base = Union(RoundRect(At(-10, 22), At(10, 27), 2.5), RoundRect(At(-7, 29), At(7, 34), 2.5));
  Shape shine = Arc(At(0, -8), 14, 2.6, 195, 250);
  // The shine is cut out of the glass, so the button's colour shows through it. The base is joined
  // afterwards and stands 2 px clear of the glass.
  return Union(Subtract(glass, shine), base);
}

Shape ReplayArrow() {
  Vec2 c = At(0, 2);
  double r = 22, a = 250, ar = a * 3.14159265358979 / 180;
  // p is the point on the circle at 250 degrees, a little left of the top; t is the clockwise
  // direction there and n points outward. The head's tip lies 13 px ahead along t, and its base 3
  // px behind, 12 px to each side.
  Vec2 p = Polar(c, r, a), t{-std::sin(ar), std::cos(ar)}, n{std::cos(ar), std::sin(ar)};
  Shape head = Grow(Polygon({p + t * 13, p - t * 3 + n * 12, p - t * 3 - n * 12}), 2);
  // The arc stops 8 degrees short of p. On a radius of 22 that is about 3 px, level with the base
  // of the head, so the stroke's end does not poke out past the tip. From -40 to 242 degrees it
  // leaves an opening of 78.
  return Union(Arc(c, r, 5.5, -40, a - 8), head);
}

Shape NextArrow() {
  return Union(Capsule(At(-22, 0), At(6, 0), 6.5), Grow(Polygon({At(25, 0), At(3, -20), At(3, 20)}), 2.5));
}

Shape SkipArrows() {
  return Union(Grow(Polygon({At(-24, -19), At(-24, 19), At(1, 0)}), 3), Grow(Polygon({At(-1, -19), At(-1, 19), At(24, 0)}), 3));
}

// Both strokes meet in the same corner point, and k scales the thickness along with the length, so
// the large check in Stars keeps the proportions of the icon.
Shape CheckMark(Vec2 c, double k) {
  return Union(Capsule({c.x - 22 * k, c.y + 1 * k}, {c.x - 6 * k, c.y + 17 * k}, 7 * k),
               Capsule({c.x - 6 * k, c.y + 17 * k}, {c.x + 23 * k, c.y - 16 * k}, 7 * k));
}

Shape Palette() {
  Shape body = Rotate(Ellipse(At(0, 0), {30, 24}), At(0, 0), -12);
  // The first circle is the thumb hole. The second sits on the rim and takes a bite out of it.
  return Subtract(body, Union(Circle(At(12, 10), 6), Circle(At(22, 18), 7)));
}

void RoundIcon(SpriteSet& set, const std::string& name, Rgba base, const Shape& glyph) {
  // Deepened before use, so the face and the glyph's darker copy come from the same colour.
  base = ForWhite(base);
  Canvas c(128, 128);
  RoundBase(c, base);
  Glyph(c, glyph, base);
  set.Add("UI/" + name, c);
}

void Buttons(SpriteSet& set) {
  struct Named {
    const char* name;
    Rgba colour;
  };
  const Named colours[] = {{"green", kGreen}, {"blue", kBlue},     {"orange", kOrange}, {"red", kRed},
                           {"purple", kPurple}, {"yellow", kYellow}, {"grey", kGrey},     {"pink", kPink}};
  for (const Named& n : colours) {
    Canvas c(160, 96);
    Shape face = RoundRect({4, 4}, {156, 80}, 30);
    DropShadow(c, face, 9, 4, 0.2);
    RaisedFace(c, face, ForWhite(n.colour), 8);
    // The borders must contain the whole corners, or stretching would bend them. At the sides a
    // corner ends at 4 + 30 = 34, within 36. At the bottom it begins 96 - 50 = 46 px from the edge
    // because of the lip and shadow, hence the 48.
    set.AddNineSlice(std::string("UI/button_") + n.name, c, 36, 48, 36, 36);
  }
}

void Panels(SpriteSet& set) {
  {
    Canvas c(128, 128);
    Shape face = RoundRect({2, 2}, {126, 126}, 28);
    c.Fill(face, Hex(0xDCE3EE));
    // White inset by 2.5 px over the grey face leaves a thin grey outline that follows the rounded
    // corners.
    c.Fill(Grow(face, -2.5), kWhite);
    set.AddNineSlice("UI/panel", c, 36, 36, 36, 36);
  }
  {
    Canvas c(128, 128);
    Shape face = RoundRect({2, 2}, {126, 126}, 28);
    c.Fill(face, Hex(0xEEF3FA));
    set.AddNineSlice("UI/panel_inset", c, 36, 36, 36, 36);
  }
  {
    Canvas c(256, 256);
    // Margins of 14 at the sides, 10 above and 20 below leave room for the shadow. The bottom
    // corners begin 256 - 192 = 64 px from the edge, which is exactly the nine-slice border, so a
    // larger radius needs a larger border.
    Shape face = RoundRect({14, 10}, {242, 236}, 44);
    DropShadow(c, face, 6, 10, 0.28);
    c.Fill(face, Hex(0xE4E9F2));
    c.Fill(Grow(face, -3), kWhite);
    set.AddNineSlice("UI/popup_frame", c, 64, 64, 64, 64);
  }
  struct Named {
    const char* name;
    Rgba colour;
  };
  for (const Named& n : {Named{"banner_ribbon", kOrange}, Named{"banner_ribbon_purple", kPurple}}) {
    Canvas c(512, 128);
    // Painted back to front: tails, the darker folds that join them to the band, then the band.
    // Left and right mirror about x 256, so paired x values add up to 512, such as 10 and 502 or
    // 36 and 476.
    Rgba tail = Shade(n.colour, -0.22), fold = Shade(n.colour, -0.45);
    c.Fill(Grow(Polygon({{10, 42}, {92, 42}, {92, 112}, {10, 112}, {36, 77}}), 2), tail);
    c.Fill(Grow(Polygon({{502, 42}, {420, 42}, {420, 112}, {502, 112}, {476, 77}}), 2), tail);
    c.Fill(Polygon({{64, 96}, {94, 96}, {94, 114}}), fold);
    c.Fill(Polygon({{448, 96}, {418, 96}, {418, 114}}), fold);
    Shape band = RoundRect({62, 14}, {450, 98}, 14);
    DropShadow(c, band, 4, 4, 0.15);
    c.Fill(band, n.colour);
    c.Fill(Intersect(band, Rect({60, 12}, {452, 40})), WithAlpha(kWhite, 0.2));
    // The face inset by 7 minus the face inset by 10 is a 3 px line running parallel to the band's
    // edge.
    c.Fill(Subtract(Grow(band, -7), Grow(band, -10)), WithAlpha(kWhite, 0.45));
    // The tails and folds end at about x 94, inside the 110 px side borders, so only the plain
    // band between them stretches.
    set.AddNineSlice(std::string("UI/") + n.name, c, 110, 32, 110, 32);
  }
  {
    Canvas c(8, 8);
    c.FillAll(Solid(kWhite));
    set.Add("UI/white", c);
  }
}

void DrawGem(Canvas& c, Vec2 centre, double k) {
  // Maps the gem's own 128 px grid, centred on (64, 64), to any place and size. For centre (96,
  // 104) and k = 0.62 the corner (40, 28) lands at about (81.1, 81.7).
  auto P = [&](double x, double y) { return Vec2{centre.x + (x - 64) * k, centre.y + (y - 64) * k}; };
  Vec2 t1 = P(40, 28), t2 = P(88, 28), r = P(112, 52), b = P(64, 112), l = P(16, 52), m1 = P(50, 52), m2 = P(78, 52);
  Shape outer = Polygon({t1, t2, r, b, l});
  DropShadow(c, outer, 5 * k, 3 * k, 0.18);
  c.Fill(Grow(outer, 4.5 * k), Hex(0x1B6FA8));
  // The six facets share their corners and together fill the outline without gaps; m1 and m2 lie
  // on the line from l to r. Moving one point reshapes its neighbours too, and the dark grown copy
  // below shows only as a rim.
  c.Fill(Polygon({t1, t2, m2, m1}), Hex(0xC4F5FF));
  c.Fill(Polygon({t1, m1, l}), Hex(0x86E4FA));
  c.Fill(Polygon({t2, r, m2}), Hex(0x5CD2F2));
  c.Fill(Polygon({l, m1, b}), Hex(0x3BBCE8));
  c.Fill(Polygon({m1, m2, b}), Hex(0x5ACCF2));
  c.Fill(Polygon({m2, r, b}), Hex(0x2299D6));
  c.Fill(Star(P(46, 38), 9 * k, 2.2 * k, 4, -90), WithAlpha(kWhite, 0.95));
}

void GemSprites(SpriteSet& set) {
  {
    Canvas c(128, 128);
    DrawGem(c, {64, 62}, 1.0);
    set.Add("UI/icon_gem", c);
  }
  {
    Canvas c(256, 256);
    const Rgba wood = Hex(0x8A5CF0), gold = kGold;
    c.Fill(Ellipse({128, 226}, {104, 16}), Rgba{0.1, 0.12, 0.22, 1}, 0.18, 6);
    c.Fill(RoundRect({42, 50}, {214, 120}, 22), Shade(wood, -0.35));      // open lid, seen from inside
    c.Fill(RoundRect({56, 62}, {200, 120}, 14), Shade(wood, -0.5));
    // The gems go in after the lid and before the chest's front. Their points reach down to about
    // y 134, so the body and the rim, painted later, hide them and the gems seem to lie inside.
    DrawGem(c, {96, 104}, 0.62);
    DrawGem(c, {160, 100}, 0.66);
    DrawGem(c, {128, 88}, 0.78);
    Shape body = RoundRect({36, 120}, {220, 214}, 18);
    RaisedFace(c, body, wood, 8);
    c.Fill(Rect({62, 126}, {78, 214}), gold);
    c.Fill(Rect({178, 126}, {194, 214}), gold);
    // Painted over the straps, so it covers their upper ends.
    Shape rim = RoundRect({28, 110}, {228, 134}, 10);
    RaisedFace(c, rim, gold, 4);
    Shape plate = RoundRect({110, 140}, {146, 180}, 9);
    RaisedFace(c, plate, gold, 4);
    c.Fill(Union(Circle({128, 155}, 5.5), Rect({125.5, 155}, {130.5, 168})), Shade(wood, -0.45));
    set.Add("UI/gem_box", c);
  }
  {
    Canvas c(128, 64);
    Shape pill = RoundRect({1, 1}, {127, 63}, 31);
    c.Fill(pill, Hex(0xDCE3EE));
    c.Fill(Grow(pill, -3), WithAlpha(kWhite, 0.95));
    // The borders use up the full 64 px of height, so only the 64 px in the middle of the width
    // can stretch. The ends are half circles, and any vertical stretch would spoil them.
    set.AddNineSlice("UI/gem_counter", c, 32, 32, 32, 32);
  }
  {
    Canvas c(64, 64);
    Shape face = Circle({32, 29}, 26);
    DropShadow(c, face, 4, 3, 0.2);
    RaisedFace(c, face, ForWhite(kGreen), 4);
    c.Fill(Union(Capsule({32, 16}, {32, 42}, 5), Capsule({19, 29}, {45, 29}, 5)), kWhite);
    set.Add("UI/icon_plus", c);
  }
}

void Icons(SpriteSet& set) {
  RoundIcon(set, "icon_close", kRed, Cross(kC, 17, 7));
  RoundIcon(set, "icon_settings", kBlue, Gear(kC, 24, 34, 8, 13, 10));
  RoundIcon(set, "icon_sound_on", kGreen, SoundOn());
  RoundIcon(set, "icon_sound_off", kGrey, SoundOff());
  RoundIcon(set, "icon_music_on", kGreen, Music());
  RoundIcon(set, "icon_music_off", kGrey, WithSlash(Music()));
  RoundIcon(set, "icon_vibration_on", kGreen, Vibration());
  RoundIcon(set, "icon_vibration_off", kGrey, WithSlash(Vibration()));
  RoundIcon(set, "icon_hint", kOrange, Bulb());
  RoundIcon(set, "icon_replay", kBlue, ReplayArrow());
  RoundIcon(set, "icon_next", kGreen, NextArrow());
  RoundIcon(set, "icon_skip", kPurple, SkipArrows());
  RoundIcon(set, "icon_check", kGreen, CheckMark(At(0, 1), 1.0));
  {
    // Paint blobs on the palette glyph of the theme button.
    Canvas c(128, 128);
    // RoundIcon adds its sprite as soon as the glyph is on, which would leave no chance to paint
    // the blobs, so its steps are repeated here by hand.
    const Rgba pink = ForWhite(kPink);
    RoundBase(c, pink);
    Glyph(c, Palette(), pink);
    const Rgba dots[] = {kRed, kYellow, kBlue, kGreen};
    const Vec2 where[] = {At(-16, -8), At(-2, -15), At(13, -10), At(-17, 8)};
    for (int i = 0; i < 4; ++i) c.Fill(Circle(where[i], 5.5), dots[i]);
    set.Add("UI/icon_theme", c);
  }
  {
    // A dim cover with a slash, shown over an "on" icon while its setting is off.
    Canvas c(128, 128);
    // Same centre and radius as the face in RoundBase, so the cover fits an icon exactly. The
    // slash follows the line used by WithSlash but is thicker.
    c.Fill(Circle(kC, 54), Rgba{0.35, 0.38, 0.45, 1}, 0.55);
    c.Fill(Capsule(At(-34, -34), At(34, 34), 7), kWhite);
    set.Add("UI/icon_off_overlay", c);
  }
  {
    Canvas c(96, 96);
    Shape shackle = Arc({48, 38}, 17, 5.5, 180, 360);
    // The shackle is the upper half of a circle, so its ends stop at y 38. These legs carry it
    // down to 50, behind the body that starts at 44 and is painted over them.
    Shape legs = Union(Rect({26, 38}, {36.5, 50}), Rect({59.5, 38}, {70, 50}));
    Shape metal = Union(shackle, legs);
    c.Fill(Grow(metal, 3), kInk, 0.9);
    c.Fill(metal, Hex(0xC9D1DD));
    Shape body = RoundRect({18, 44}, {78, 86}, 10);
    c.Fill(Grow(body, 3), kInk, 0.9);
    RaisedFace(c, Grow(body, -0.5), kGold, 5);
    c.Fill(Union(Circle({48, 61}, 6), RoundRect({45, 61}, {51, 74}, 2)), Shade(kGold, -0.55));
    set.Add("UI/icon_lock", c);
  }
  {
    Canvas c(48, 48);
    c.Fill(Circle({24, 24}, 21), kWhite);
    c.Fill(Circle({24, 24}, 17.5), ForWhite(kRed));
    c.Fill(Union(RoundRect({21.5, 13}, {26.5, 27}, 2.5), Circle({24, 32.5}, 2.8)), kWhite);
    set.Add("UI/icon_notify", c);
  }
  {
    Canvas c(64, 64);
    Shape screen = RoundRect({8, 14}, {56, 50}, 9);
    c.Erase(screen);
    c.Fill(screen, kWhite);
    // Cuts the play triangle out of the finished white screen, so whatever lies behind the icon
    // shows through. It has to come after the fill.
    c.Erase(Grow(Polygon({{27, 23}, {27, 41}, {41, 32}}), 1.5));
    set.Add("UI/icon_ad", c);
  }
}

void Stars(SpriteSet& set) {
  // Shared by the filled and the empty star, so the two line up when one replaces the other. The
  // centre is below the middle because a five-pointed star reaches less far down than up: 12 to
  // about 113 here.
  Shape star = Star({64, 68}, 56, 26, 5, -90, 7);
  {
    Canvas c(128, 128);
    DropShadow(c, star, 4, 3, 0.2);
    c.Fill(Grow(star, 1), Hex(0xE58A1F));
    c.Fill(Grow(star, -4), kGold);
    c.Fill(Intersect(Grow(star, -4), Rect({0, 0}, {128, 62})), WithAlpha(kWhite, 0.3));
    c.Fill(Rotate(Ellipse({46, 52}, {9, 5}), {46, 52}, -35), WithAlpha(kWhite, 0.8));
    set.Add("UI/star_filled", c);
  }
  {
    Canvas c(128, 128);
    c.Fill(Grow(star, 1), Hex(0xB7C0CD));
    c.Fill(Grow(star, -4), Hex(0xE4E9F0));
    set.Add("UI/star_empty", c);
  }
  // Theme-run progress dots: reached, and still ahead.
  for (bool reached : {true, false}) {
    Canvas c(64, 64);
    Shape face = Circle({32, 29}, 26);
    DropShadow(c, face, 4, 3, 0.18);
    Rgba base = reached ? kGold : Hex(0xC5CCD8);
    RaisedFace(c, face, base, 4);
    // Centred 2 px below the disc's centre for the same reason: the star spans about 14 to 45,
    // whose middle is close to 29.
    Shape s = Star({32, 31}, 17, 7.5, 5, -90, 2.5);
    if (reached) {
      c.Fill(Translate(s, {0, 2}), Shade(base, -0.4), 0.4, 1);
      c.Fill(s, kWhite);
    } else {
      c.Fill(s, Hex(0x9AA3B3));
    }
    set.Add(reached ? "UI/icon_unlock_theme_start" : "UI/icon_lock_theme_start", c);
  }
  {
    Canvas c(96, 96);
    c.Fill(CheckMark({48, 46}, 1.35), Hex(0x2F9A48), 1.0);
    // Shrinking by 3.5 narrows the stroke's half width from 9.45 to about 6, so the darker check
    // beneath remains as an even outline.
    c.Fill(Grow(CheckMark({48, 46}, 1.35), -3.5), kGreen);
    set.Add("UI/check", c);
  }
}

void Hand(SpriteSet& set) {
  // Points up; the fingertip (the hotspot) is at (70, 9) of the 160 x 160 picture.
  Canvas c(160, 160);
  // Moving this finger moves the fingertip, so the hotspot named above has to follow. With its
  // outline the tip reaches up to 24 - 13 - 4.5 = 6.5.
  Shape index = Capsule({70, 24}, {70, 84}, 13);
  Shape palm = RoundRect({46, 72}, {122, 140}, 24);
  Shape f2 = Capsule({92, 80}, {92, 98}, 12);
  Shape f3 = Capsule({110, 86}, {110, 102}, 11);
  Shape f4 = Capsule({125, 94}, {125, 108}, 9.5);
  Shape thumb = Capsule({52, 108}, {33, 86}, 12);
  Shape cuff = RoundRect({56, 130}, {114, 156}, 7);
  Shape hand = Union({index, palm, f2, f3, f4, thumb});
  DropShadow(c, Union(hand, cuff), 5, 5, 0.22);
  // Grown from the joined shape, so the heavy outline runs round the whole hand and not between
  // its parts.
  c.Fill(Grow(Union(hand, cuff), 4.5), kInk);
  c.Fill(cuff, kBlue);
  c.Fill(Intersect(cuff, Rect({50, 126}, {120, 138})), Shade(kBlue, 0.25));
  const Rgba skin = Hex(0xFFFFFF), shade = Hex(0xDCE2EC);
  c.Fill(Union(palm, thumb), skin);
  // From the outermost finger inward, with the index finger last. Each fill laps over the faint
  // outline of the one before, which makes the fingers appear stacked.
  for (const Shape& f : {f4, f3, f2}) {
    c.Fill(Grow(f, 2), kInk, 0.55);
    c.Fill(f, skin);
  }
  c.Fill(Grow(index, 2), kInk, 0.55);
  c.Fill(index, skin);
  c.Fill(Capsule({60, 40}, {60, 70}, 3), shade);  // a touch of roundness on the finger
  c.Fill(Arc({84, 128}, 26, 2.5, 200, 250), shade);
  set.Add("UI/hand_pointer", c);
}

void Effects(SpriteSet& set) {
  // Colour, shape and sprite number go together by index. A seventh piece needs a new colour, a
  // higher loop limit and its own case, since default already serves index 5.
  const Rgba colours[] = {kRed, kYellow, kBlue, kGreen, kPink, kPurple};
  for (int i = 0; i < 6; ++i) {
    Canvas c(32, 32);
    Vec2 m{16, 16};
    Shape s;
    switch (i) {
      case 0: s = Rotate(RoundRect({5, 11}, {27, 21}, 2), m, 20); break;
      case 1: s = Circle(m, 9); break;
      case 2: s = Grow(Polygon({{16, 5}, {27, 25}, {5, 25}}), 1.5); break;
      case 3: s = Star(m, 13, 6, 5, -90, 1.5); break;
      case 4: s = Arc({16, 24}, 11, 3.2, 200, 340); break;
      default: s = Grow(Polygon({{16, 3}, {25, 16}, {16, 29}, {7, 16}}), 1); break;
    }
    c.Fill(s, colours[i]);
    c.Fill(Intersect(s, Rect({0, 0}, {32, 14})), WithAlpha(kWhite, 0.25));
    set.Add("UI/confetti_" + std::to_string(i), c);
  }
  {
    Canvas c(32, 32);
    c.Fill(Rotate(RoundRect({5, 11}, {27, 21}, 2), {16, 16}, 20), kWhite);
    set.Add("UI/confetti_white", c);
  }
  {
    Canvas c(64, 32);
    // Fills the canvas edge to edge with a radius of half its height. progress_fill uses the same
    // pill and the same 16 px borders, so its round ends match the track.
    Shape pill = RoundRect({0, 0}, {64, 32}, 16);
    c.Fill(pill, kInk, 0.28);
    c.Fill(Intersect(pill, Rect({0, 0}, {64, 8})), Rgba{0, 0, 0, 1}, 0.12);
    set.AddNineSlice("UI/progress_back", c, 16, 16, 16, 16);
  }
  {
    Canvas c(64, 32);
    Shape pill = RoundRect({0, 0}, {64, 32}, 16);
    c.Fill(pill, kGreen);
    c.Fill(Intersect(Grow(pill, -3), Rect({0, 0}, {64, 13})), WithAlpha(kWhite, 0.35));
    c.Fill(Intersect(pill, Rect({0, 26}, {64, 32})), Shade(kGreen, -0.3), 0.6);
    set.AddNineSlice("UI/progress_fill", c, 16, 16, 16, 16);
  }
  {
    Canvas c(128, 128);
    for (int i = 0; i < 12; ++i) {
      double a = -90 + i * 30.0;
      // Opacity climbs clockwise from about 0.22 at the top spoke to 1 at the last one, 330
      // degrees on. The brightest spoke therefore stands beside the dimmest, which gives the ring
      // a head and a tail as it turns.
      c.Fill(Capsule(Polar({64, 64}, 30, a), Polar({64, 64}, 50, a), 6), kWhite, 0.15 + 0.85 * (i + 1) / 12.0);
    }
    set.Add("UI/spinner", c);
  }
  {
    Canvas c(128, 128);
    c.Fill(Circle({64, 64}, 64), Radial({64, 64}, 64, {{0, WithAlpha(kWhite, 1)}, {0.35, WithAlpha(kWhite, 0.55)}, {1, WithAlpha(kWhite, 0)}}));
    set.Add("UI/glow", c);
  }
  {
    Canvas c(512, 512);
    Vec2 m{256, 256};
    Paint fade = Radial(m, 256, {{0, WithAlpha(kWhite, 0.9)}, {0.5, WithAlpha(kWhite, 0.45)}, {1, WithAlpha(kWhite, 0)}});
    for (int i = 0; i < 16; ++i) {
      double a = i * 22.5;
      // Sixteen wedges 12 degrees wide, with gaps of 10.5. They run to 380, past the corners at
      // about 362, but the shared paint has already faded out at 256, so their straight ends never
      // show.
      c.Fill(Polygon({m, Polar(m, 380, a - 6), Polar(m, 380, a + 6)}), fade);
    }
    set.Add("UI/light_rays", c);
  }
  {
    Canvas c(128, 128);
    c.Fill(Ring({64, 64}, 46, 6), kWhite);
    c.Fill(Circle({64, 64}, 22), kWhite, 0.5);
    set.Add("UI/tap_ring", c);
  }
  {
    Canvas c(256, 256);
    Vec2 o{128, 176};
    Shape wifi = Union({Circle(o, 15), Arc(o, 46, 12, 225, 315), Arc(o, 86, 12, 225, 315), Arc(o, 126, 12, 228, 312)});
    Shape slash = Capsule({62, 58}, {196, 204}, 12);
    // The gap is cut from the arcs alone. The slash has its own colour and lip, so it is painted
    // separately instead of being joined into one shape as WithSlash does.
    Shape cut = Subtract(wifi, Grow(slash, 9));
    c.Fill(cut, Hex(0x7A869C));
    c.Fill(Translate(slash, {0, 4}), Shade(kRed, -0.3));
    c.Fill(slash, kRed);
    set.Add("UI/icon_no_internet", c);
  }
}

// A shop tile at its drawn size (300 x 360): the picture well on top, a band below for the
// theme's name and state. The theme in use is marked once, by the tile's own check badge,
// so its frame carries only the green edge.
void ThemeShopFrames(SpriteSet& set) {
  enum Kind { kLock, kUnlock, kUsing };
  for (Kind k : {kLock, kUnlock, kUsing}) {
    Canvas c(300, 360);
    Shape card = RoundRect({8, 6}, {292, 344}, 32);
    Shape well = RoundRect({24, 22}, {276, 234}, 22);
    DropShadow(c, card, 8, 6, 0.2);
    if (k == kLock) {
      RaisedFace(c, card, Hex(0xDDE3EB), 8);
      c.Fill(well, Hex(0xC7CFDA));
    } else {
      Rgba edge = k == kUsing ? kGreen : kBlue;
      // The lip is laid by hand here because the face has two layers: a coloured edge with white
      // inset over it. The inset is 7 px for the theme in use and 4.5 px otherwise, so the green
      // edge is also the wider one.
      c.Fill(Translate(card, {0, 8}), Shade(edge, -0.25));
      c.Fill(card, edge);
      c.Fill(Grow(card, k == kUsing ? -7 : -4.5), kWhite);
      c.Fill(well, k == kUsing ? Hex(0xE6F7EA) : Hex(0xEAF1FB));
    }
    const char* name = k == kLock ? "UI/button_shop_theme_lock" : k == kUnlock ? "UI/button_shop_theme_unlock"
                                                                                : "UI/button_shop_theme_using";
    set.Add(name, c);
  }
}

}  // namespace

// Each helper paints on canvases of its own, so no call depends on what another has drawn.
void MakeUiSprites(SpriteSet& set) {
  Buttons(set);
  Panels(set);
  GemSprites(set);
  Icons(set);
  Stars(set);
  Hand(set);
  Effects(set);
  ThemeShopFrames(set);
}

}  // namespace crease::assetgen
