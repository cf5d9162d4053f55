// Pictures that tell the player what happened: the settings switches (a track that changes
// colour and a knob that moves), the lock mark on plates that cannot be folded yet, and the
// paper flecks of a won picture. Same flat kit as the interface: white on colour, a darker lip
// under every face, soft shadows.
#include <string>

#include "sprite_kit.h"

namespace crease::assetgen {

namespace {

using namespace palette;

// Settings switch: a pill track with a round knob, 200 x 112. On: green, knob right with a
// check; off: pale grey, knob left with a dash, so the two differ in colour, shape and glyph.
void Switches(SpriteSet& set) {
  for (bool on : {true, false}) {
    Canvas c(200, 112);
    Shape track = RoundRect({8, 12}, {192, 96}, 42);
    DropShadow(c, track, 5, 4, 0.16);
    const Rgba colour = on ? kGreen : Hex(0xCBD2DC);
    RaisedFace(c, track, colour, 5);
    // A soft inner groove keeps the off track from reading as a blank button.
    c.Fill(Subtract(Grow(track, -4), Translate(Grow(track, -4), {0, 4})), Shade(colour, -0.2), 0.5);
    const Vec2 knob = on ? Vec2{150, 52} : Vec2{50, 52};
    DropShadow(c, Circle(knob, 34), 5, 4, 0.25);
    c.Fill(Circle(knob, 34), kWhite);
    c.Fill(Ring(knob, 33, 1), Shade(colour, -0.25), 0.5);
    if (on) {
      c.Fill(Union(Capsule(knob + Vec2{-13, 1}, knob + Vec2{-4, 10}, 4.5), Capsule(knob + Vec2{-4, 10}, knob + Vec2{13, -9}, 4.5)),
             Shade(kGreen, -0.1));
    } else {
      c.Fill(Capsule(knob + Vec2{-11, 0}, knob + Vec2{11, 0}, 4.5), Hex(0x9AA4B2));
    }
    set.Add(on ? "UI/switch_on" : "UI/switch_off", c);
  }
}

// The lock mark on a locked plate: a small round ink badge with a white padlock, readable on
// every paper colour and picture, 96 x 96.
void LockMark(SpriteSet& set) {
  Canvas c(96, 96);
  const Vec2 m{48, 48};
  c.Fill(Circle(m + Vec2{0, 3}, 42), Rgba{0.08, 0.1, 0.18, 1}, 0.3, 4);
  c.Fill(Circle(m, 41), kWhite);
  c.Fill(Circle(m, 36), kInk);
  Shape shackle = Arc({48, 42}, 11, 4, 180, 360);
  Shape legs = Union(Rect({33, 42}, {41, 48}), Rect({55, 42}, {63, 48}));
  c.Fill(Union(shackle, legs), kWhite);
  Shape body = RoundRect({28, 45}, {68, 72}, 7);
  c.Fill(body, kGold);
  c.Fill(Union(Circle({48, 56}, 4.2), RoundRect({46, 56}, {50, 65}, 1.5)), Shade(kGold, -0.55));
  set.Add("UI/lock_mark", c);
}

// Paper flecks for the win burst: small folded scraps in the kit's colours, white so a
// particle system can tint them, with a fold line across.
void Flecks(SpriteSet& set) {
  const Vec2 m{16, 16};
  const Shape shapes[] = {
      Grow(Polygon({{6, 9}, {26, 6}, {24, 25}, {8, 23}}), 1),
      Grow(Polygon({{16, 4}, {28, 24}, {4, 24}}), 1.2),
      Rotate(RoundRect({4, 10}, {28, 22}, 2), m, -15),
  };
  for (int i = 0; i < 3; ++i) {
    Canvas c(32, 32);
    c.Fill(shapes[i], kWhite);
    // The crease: one half a shade darker, as if the scrap were folded.
    c.Fill(Intersect(shapes[i], Polygon({{0, 32}, {32, 0}, {32, 32}})), Rgba{0.86, 0.86, 0.9, 1});
    set.Add("UI/fleck_" + std::to_string(i), c);
  }
}

}  // namespace

void MakeFeedbackSprites(SpriteSet& set) {
  Switches(set);
  LockMark(set);
  Flecks(set);
}

}  // namespace crease::assetgen
