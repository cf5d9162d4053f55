/*
 * Draws authoring aids over the running puzzle: world geometry is projected through the main
 * camera to window pixels and painted as lines, labels and text panels. Key presses and a list of
 * names change a shared set of choices, which painting reads on each call, so a change shows at
 * the next paint. Zoom works apart from this, by altering the camera's field of view, and the
 * overlays follow because they project through that same camera. Puzzle overlays are painted first
 * and the text panels after them, so the panels lie on top.
 */
#include "watch_overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "level_doctor.h"
#include "level_run.h"
#include "level_shape.h"
#include "level_watch.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/ui_painter.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/puzzle_framing.h"

namespace crease::authoring {

namespace {

constexpr const char* kFont = "Fonts/DejaVuSans-Bold";

// One colour per plate, by its place in the puzzle, and the colours of the overlays.
const Color kPlateColours[] = {{0.95f, 0.35f, 0.35f}, {0.25f, 0.65f, 0.95f}, {0.35f, 0.8f, 0.4f}, {0.95f, 0.7f, 0.2f},
                               {0.7f, 0.45f, 0.9f},   {0.2f, 0.8f, 0.8f},   {0.95f, 0.5f, 0.8f}, {0.6f, 0.6f, 0.6f}};
const Color kFoldLine{1.0f, 0.55f, 0.1f};
const Color kCarrier{0.85f, 0.2f, 0.9f};
const Color kScreen{0.1f, 0.55f, 1.0f};
const Color kPanel{0.08f, 0.09f, 0.12f, 0.82f};
const Color kErrorPanel{0.45f, 0.05f, 0.08f, 0.9f};
const Color kText{1, 1, 1};

// Draws in framebuffer pixels.
class Pen {
 public:
  // The shorter window side divided by 30 gives the text size, held between 11 and 22 pixels: 360
  // gives 12, while 720 would give 24 and is cut to 22.
  Pen(World& world, UiPainter& painter, GlyphAtlas& atlas, int width, int height)
      : _painter(painter), _atlas(atlas), _camera(Camera::Main(world)), _width(width), _height(height) {
    _font = FontLibrary::Of(world).Get(kFont);
    // Text sized for the window: readable on a phone-sized window and on a large one.
    _textSize = std::clamp(static_cast<float>(std::min(width, height)) / 30.0f, 11.0f, 22.0f);
  }

  float TextSize() const { return _textSize; }
  int Width() const { return _width; }
  int Height() const { return _height; }

  // Empty when there is no camera or the point isn't in front of it. Writing the test as a negated
  // `>` also turns away a depth that is not a number.
  std::optional<Vec2> OnScreen(Vec3 world) const {
    if (!_camera) return std::nullopt;
    Vec3 s = _camera->WorldToScreenPoint(world);
    if (!(s.z > 0)) return std::nullopt;
    return Vec2(s.x, s.y);
  }

  // A line is a thin quad, widened by half the thickness to each side. From (0,0) to (10,0) with
  // thickness 4, `n` is (0,2) and the corners are (0,-2), (10,-2), (10,2) and (0,2). The early
  // return keeps the division by `len` away from zero.
  void Line(Vec2 a, Vec2 b, float thickness, Color colour) {
    Vec2 d = b - a;
    float len = glm::length(d);
    if (len < 1e-3f) return;
    Vec2 n = Vec2(-d.y, d.x) / len * (thickness * 0.5f);
    const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    _painter.QuadCorners(corners, uvs, nullptr, colour);
  }

  // A line with one end behind the camera is dropped whole, not clipped.
  void WorldLine(Vec3 a, Vec3 b, float thickness, Color colour) {
    auto sa = OnScreen(a), sb = OnScreen(b);
    if (sa && sb) Line(*sa, *sb, thickness, colour);
  }

  void Dashed(Vec2 a, Vec2 b, float thickness, Color colour) {
    float len = glm::length(b - a);
    const float dash = 9, gap = 6;
    // The last dash is cut at the end point: a length of 20 gives dashes from 0 to 9 and from 15
    // to 20. With zero length the loop never runs, so `t / len` is never 0 / 0.
    for (float t = 0; t < len; t += dash + gap)
      Line(a + (b - a) * (t / len), a + (b - a) * (std::min(len, t + dash) / len), thickness, colour);
  }

  void Box(const UiRect& r, Color colour) { _painter.Quad(r, nullptr, colour); }

  void Frame(const UiRect& r, float thickness, Color colour) {
    Line(r.min, {r.max.x, r.min.y}, thickness, colour);
    Line({r.max.x, r.min.y}, r.max, thickness, colour);
    Line(r.max, {r.min.x, r.max.y}, thickness, colour);
    Line({r.min.x, r.max.y}, r.min, thickness, colour);
  }

  // Text with its left (or centre) on `at`, on a plate of `back`; answers its box.
  UiRect Label(Vec2 at, const std::string& text, Color colour, Color back, bool centred = true, float scale = 1) {
    if (!_font || text.empty()) return {at, at};
    const float size = _textSize * scale;
    TextLayoutParams params;
    params.fontSize = size;
    // An empty rectangle makes `at` the anchor of the text. Wrapping has to be off, since there is
    // no width to wrap to.
    params.rect = {at, at};
    params.align = centred ? TextAlign::Center : TextAlign::Left;
    params.wrap = false;
    TextLayout layout = LayoutText(*_font, text, params);
    UiRect box = layout.bounds;
    // The padding goes on after layout, so the returned box is the painted plate and callers can
    // stack labels by its height.
    box.min -= Vec2(size * 0.3f);
    box.max += Vec2(size * 0.3f);
    if (back.a > 0) Box(box, back);
    _painter.Glyphs(layout, _font, size, 1, colour, _atlas);
    return box;
  }

  // Lines of text down from the top left of `area`, wrapped to its width, on a panel.
  float Paragraph(const UiRect& area, const std::vector<std::string>& lines, Color back, float scale = 1) {
    if (!_font || lines.empty()) return 0;
    const float size = _textSize * scale;
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    TextLayoutParams params;
    params.fontSize = size;
    params.rect = {{area.min.x + size * 0.5f, area.min.y}, {area.max.x - size * 0.5f, area.max.y - size * 0.4f}};
    params.align = TextAlign::TopLeft;
    params.wrap = true;
    TextLayout layout = LayoutText(*_font, text, params);
    // The panel takes the full width of the area but reaches down only as far as the laid-out
    // text, plus a margin. Window y grows upwards, so `max.y` is the top.
    UiRect box{{area.min.x, layout.bounds.min.y - size * 0.4f}, {area.max.x, area.max.y}};
    Box(box, back);
    _painter.Glyphs(layout, _font, size, 1, kText, _atlas);
    return box.Height();
  }

  // The same, standing on `bottom` across the window; answers the top of its panel.
  float ParagraphAbove(float bottom, const std::vector<std::string>& lines, Color back, float scale = 1) {
    if (!_font || lines.empty()) return bottom;
    const float size = _textSize * scale;
    const float w = static_cast<float>(_width);
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    TextLayoutParams params;
    params.fontSize = size;
    // This first layout only measures. Its side margins must equal those in Paragraph, or the text
    // would wrap differently there and miss the measured height.
    params.rect = {{size * 0.5f, 0}, {w - size * 0.5f, 0}};
    params.align = TextAlign::TopLeft;
    params.wrap = true;
    // The 0.8 covers the two margins of 0.4 text sizes that Paragraph leaves above and below the
    // text.
    const float tall = LayoutText(*_font, text, params).bounds.Height() + size * 0.8f;
    return bottom + Paragraph({{0, bottom}, {w, bottom + tall}}, lines, back, scale);
  }

 private:
  UiPainter& _painter;
  GlyphAtlas& _atlas;
  Camera* _camera;
  std::shared_ptr<const Font> _font;
  int _width, _height;
  float _textSize = 16;
};

// Weights each triangle's middle by its area, so a finely divided corner doesn't pull the result
// towards itself. The footprint's second coordinate is world z, and `y` supplies the height. A
// footprint with no area gives the world origin at that height.
Vec3 Centroid(const std::vector<Triangle2>& tris, float y) {
  Vec2 sum(0);
  float area = 0;
  for (const Triangle2& t : tris) {
    float a = std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) * 0.5f;
    sum += (t.a + t.b + t.c) / 3.0f * a;
    area += a;
  }
  Vec2 c = area > 0 ? sum / area : Vec2(0);
  return {c.x, y, c.y};
}

// The middle of the bounding box, not the mean of the corners, so it doesn't depend on how many
// vertices lie on one side. A node with no mesh corners answers its own position.
Vec3 Centre(SceneNode& node) {
  std::vector<Vec3> corners = MeshCorners(node);
  if (corners.empty()) return node.Position();
  Vec3 lo = corners.front(), hi = corners.front();
  for (const Vec3& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  return (lo + hi) * 0.5f;
}

void FoldLines(Pen& pen, FoldPlateGroupController& group) {
  for (const auto& ref : group.ListAllFoldPlate) {
    FoldPlateController* plate = ref.Get();
    SceneNode* body = plate ? plate->BodyTransform.Get() : nullptr;
    MeshFilter* mesh = body ? body->GetComponent<MeshFilter>() : nullptr;
    if (!mesh) continue;
    // The hinge is the body's own z axis through its origin, as long as the body reaches.
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& p : mesh->GetMesh().positions) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    // The limits are still crossed when the mesh has no vertices, and there is no hinge length to
    // draw.
    if (lo > hi) continue;
    // Going through the parent leaves out the body's own rotation, so the hinge line stays in
    // place while the body turns about it.
    Vec3 a = body->Parent()->TransformPoint(body->LocalPosition() + Vec3(0, 0, lo));
    Vec3 b = body->Parent()->TransformPoint(body->LocalPosition() + Vec3(0, 0, hi));
    pen.WorldLine(a, b, 4, kFoldLine);
    if (auto mid = pen.OnScreen((a + b) * 0.5f)) pen.Label(*mid, plate->Node()->Name(), kText, kFoldLine, true, 0.8f);
  }
}

// Draws each plate's landing outline dashed, and an arrow to it from where the plate lies now.
// Everything is set at the group's height, because footprints are flat and carry none.
void PlatePaths(Pen& pen, FoldPlateGroupController& group) {
  const float y = group.Node()->Position().y;
  int i = 0;
  for (const auto& ref : group.ListAllFoldPlate) {
    FoldPlateController* plate = ref.Get();
    if (!plate) continue;
    // Empty references don't use up a colour. The ninth plate starts again with the first colour.
    const Color colour = kPlateColours[i++ % 8];
    std::vector<Triangle2> landing = Footprint(*plate, true);
    for (auto [a, b] : Outline(landing)) {
      auto sa = pen.OnScreen({a.x, y, a.y}), sb = pen.OnScreen({b.x, y, b.y});
      if (sa && sb) pen.Dashed(*sa, *sb, 3, colour);
    }
    // From where it lies flat to where it lands.
    auto from = pen.OnScreen(Centroid(Footprint(*plate, false), y));
    auto to = pen.OnScreen(Centroid(landing, y));
    // The outline is already drawn by now; only the arrow needs both ends in front of the camera.
    if (!from || !to) continue;
    pen.Line(*from, *to, 3, colour);
    Vec2 d = *to - *from;
    float len = glm::length(d);
    if (len > 1) {
      // `u` points along the arrow and `n` across it; each barb goes 14 pixels back and 8 aside.
      // For a tip at (100,50) and an arrow to the right, the barbs end at (86,58) and (86,42). The
      // length test avoids dividing by almost nothing when start and landing coincide on screen.
      Vec2 u = d / len, n(-u.y, u.x);
      pen.Line(*to, *to - u * 14.0f + n * 8.0f, 3, colour);
      pen.Line(*to, *to - u * 14.0f - n * 8.0f, 3, colour);
    }
  }
}

void OrderNumbers(Pen& pen, FoldPlateGroupController& group) {
  for (const auto& ref : group.ListAllFoldPlate) {
    FoldPlateController* plate = ref.Get();
    if (!plate) continue;
    std::string text = plate->Node()->Name() + ":";
    const bool anytime = std::any_of(group.AnytimeFoldInOrder.begin(), group.AnytimeFoldInOrder.end(),
                                     [&](const auto& a) { return a.Get() == plate; });
    if (anytime) {
      text += " any time";
    } else {
      // Its number in each accepted order, in the orders' sequence.
      for (size_t o = 0; o < group.OrderForWins.size(); ++o) {
        // A dash holds the place of an order that doesn't list the plate, so the columns still
        // match the orders: "A: 1 | - | 3" means the second order leaves A out. The number shown
        // is the row's own `Order` value, not the row's position in the list.
        std::string number = "-";
        if (const OrderWinFoldPlate* order = group.OrderForWins[o].Get())
          for (const auto& row : order->ListOrderWin)
            if (row.FoldPlate.Get() == plate) number = std::to_string(row.Order);
        text += (o ? " | " : " ") + number;
      }
    }
    if (SceneNode* body = plate->BodyTransform.Get())
      if (auto at = pen.OnScreen(Centre(*body))) pen.Label(*at, text, kText, Color(0, 0, 0, 0.7f));
  }
}

// Joins each riding piece to the middle of its carrier's body. IsPiece both picks out the pieces
// and reports the carrier, which may be null; the label then says "nothing" and no line is drawn.
void TabCarriers(Pen& pen, FoldPlateGroupController& group) {
  for (Component* c : group.Node()->GetComponentsInChildren<Component>()) {
    FoldPlateController* carrier = nullptr;
    if (!IsPiece(*c, carrier)) continue;
    auto piece = pen.OnScreen(Centre(*c->Node()));
    SceneNode* body = carrier ? carrier->BodyTransform.Get() : nullptr;
    auto onto = body ? pen.OnScreen(Centre(*body)) : std::nullopt;
    if (piece && onto) pen.Line(*piece, *onto, 3, kCarrier);
    if (piece)
      pen.Label(*piece, c->Node()->Name() + " rides on " + (carrier ? carrier->Node()->Name() : std::string("nothing")), kText,
                kCarrier, true, 0.85f);
  }
}

// The free part of each phone screen, as the game frames the puzzle there, drawn where it lies
// over the puzzle in this window.
void SafeAreas(Pen& pen, World& world, FoldPlateGroupController& group) {
  Camera* camera = Camera::Main(world);
  if (!camera) return;
  const float y = group.Node()->Position().y;
  float labelY = static_cast<float>(pen.Height()) - pen.TextSize() * 4;
  for (const Viewport& v : PhoneViewports()) {
    FramingScreen screen{v.width, v.height, Vec4(0)};
    std::optional<CameraFit> fit = FramePuzzle(group, *camera, screen);
    if (!fit) continue;
    CameraLens lens = CameraLens::Of(*camera);
    const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    // Casts a ray from a pixel of the phone screen, through the camera as fitted for that phone,
    // to the horizontal plane at the puzzle's height.
    auto onPuzzle = [&](Vec2 p) -> std::optional<Vec3> {
      // Pixels become the range -1 to 1 with 0 in the middle: x = 270 on a screen 1080 wide gives
      // -0.5.
      float nx = p.x / static_cast<float>(v.width) * 2 - 1, ny = p.y / static_cast<float>(v.height) * 2 - 1;
      Vec3 origin = fit->Position, dir;
      // Orthographic rays all share one direction, so the pixel moves the origin. In perspective
      // they share the origin, so the pixel turns the direction.
      if (lens.Orthographic) {
        origin += lens.Rotation * Vec3(nx * fit->OrthographicSize * aspect, ny * fit->OrthographicSize, 0);
        dir = lens.Rotation * Vec3(0, 0, 1);
      } else {
        float t = std::tan(glm::radians(fit->FieldOfView) * 0.5f);
        dir = glm::normalize(lens.Rotation * Vec3(nx * t * aspect, ny * t, 1));
      }
      // A ray level with the plane never meets it, and dividing by `dir.y` would blow up. A
      // distance of zero or less would put the meeting point at or behind the camera.
      if (std::fabs(dir.y) < 1e-6f) return std::nullopt;
      float s = (y - origin.y) / dir.y;
      if (s <= 0) return std::nullopt;
      return origin + dir * s;
    };
    const UiRect& a = fit->Area;
    // The corners go round the area: bottom left, bottom right, top right, top left. Neighbouring
    // indices therefore share an edge, and index 3 is the corner that the name is joined to.
    std::optional<Vec3> corners[4] = {onPuzzle(a.min), onPuzzle({a.max.x, a.min.y}), onPuzzle(a.max), onPuzzle({a.min.x, a.max.y})};
    std::optional<Vec2> s[4];
    // Back to pixels, this time through the live camera of this window. A corner that fails either
    // step stays empty, and only the edges touching it are left out.
    for (int k = 0; k < 4; ++k)
      if (corners[k]) s[k] = pen.OnScreen(*corners[k]);
    for (int k = 0; k < 4; ++k)
      if (s[k] && s[(k + 1) % 4]) pen.Line(*s[k], *s[(k + 1) % 4], 2, kScreen);
    // The screens' outlines lie close together: their names go down the left edge, each
    // joined to the top left corner of its own outline.
    if (s[3]) {
      Vec2 at(pen.TextSize() * 0.5f, labelY);
      pen.Line(at + Vec2(0, pen.TextSize() * 0.25f), *s[3], 1, kScreen);
      UiRect box = pen.Label(at, std::to_string(v.width) + "x" + std::to_string(v.height), kText, kScreen, false, 0.75f);
      // Moves down only after a name is drawn, so a skipped screen leaves no gap in the column.
      labelY -= box.Height() + 4;
    }
  }
}

}  // namespace

const char* WatchOverlay::KeyHelp() {
  return "F fold lines  P paths  O orders  T tabs  S screens  D doctor  +/- zoom  0 framed  R reload  H help";
}

// Answers true when the key was used. Only lower-case letters are matched, so the caller has to
// fold the case.
bool WatchOverlay::Key(char key) {
  switch (key) {
    case 'f': Choices.FoldLines = !Choices.FoldLines; return true;
    case 'p': Choices.PlatePaths = !Choices.PlatePaths; return true;
    case 'o': Choices.OrderNumbers = !Choices.OrderNumbers; return true;
    case 't': Choices.TabCarriers = !Choices.TabCarriers; return true;
    case 's': Choices.SafeAreas = !Choices.SafeAreas; return true;
    case 'd': Choices.Findings = !Choices.Findings; return true;
    case 'h': Choices.Help = !Choices.Help; return true;
    // '=' is taken too, as it shares a key with '+' on many keyboards. Each press multiplies by
    // 1.25 up to 8, which the tenth press from 1 reaches: 1.25 to the ninth is about 7.45, and the
    // next step is cut.
    case '+': case '=': Choices.Zoom = std::min(8.0f, Choices.Zoom * 1.25f); return true;
    case '-': Choices.Zoom = std::max(0.25f, Choices.Zoom / 1.25f); return true;
    case '0': Choices.Zoom = 1; return true;
    default: return false;
  }
}

// Only switches overlays on, never off, and skips empty names, so "fold,,tabs" is accepted. It
// stops at the first unknown name, but the names before it stay switched on.
bool WatchOverlay::Enable(const std::string& names, std::string& unknown) {
  std::stringstream parts(names);
  for (std::string name; std::getline(parts, name, ',');) {
    if (name == "fold") Choices.FoldLines = true;
    else if (name == "paths") Choices.PlatePaths = true;
    else if (name == "orders") Choices.OrderNumbers = true;
    else if (name == "tabs") Choices.TabCarriers = true;
    else if (name == "screens") Choices.SafeAreas = true;
    else if (name == "all") Choices.FoldLines = Choices.PlatePaths = Choices.OrderNumbers = Choices.TabCarriers = Choices.SafeAreas = true;
    else if (!name.empty()) {
      unknown = name;
      return false;
    }
  }
  return true;
}

void WatchOverlay::ApplyZoom(World& world) {
  Camera* camera = Camera::Main(world);
  if (!camera) return;
  // The framing sets the field of view whenever it fits again (a new puzzle, a new window
  // size); what it set is the base the zoom works from.
  if (camera->FieldOfView != _appliedFieldOfView) _framedFieldOfView = camera->FieldOfView;
  // The picture's size goes with the tangent of the half angle, so the tangent is divided, not the
  // angle. Framed at 60 degrees with zoom 2, tan 30 is 0.577, half of that is 0.289, and the new
  // field of view is about 32.2 degrees.
  const float half = glm::radians(_framedFieldOfView) * 0.5f;
  camera->FieldOfView = glm::degrees(2 * std::atan(std::tan(half) / Choices.Zoom));
  // Must hold exactly what was written to the camera. The next call takes any difference as a new
  // framing, and would otherwise apply the zoom on top of itself.
  _appliedFieldOfView = camera->FieldOfView;
}

// The order of the calls is the order of the layers: screen outlines lie lowest and order numbers
// highest among the puzzle overlays. `watch` may be null, which leaves out the error and findings
// panels.
void WatchOverlay::Paint(World& world, UiPainter& painter, GlyphAtlas& atlas, const LevelWatch* watch, int width, int height) {
  Pen pen(world, painter, atlas, width, height);
  FoldPlateGroupController* group = world.FindComponent<FoldPlateGroupController>();
  // The world may hold no puzzle, or one being torn down. The text panels below don't depend on it
  // and are still painted.
  if (group && !group->IsDestroying()) {
    if (Choices.SafeAreas) SafeAreas(pen, world, *group);
    if (Choices.PlatePaths) PlatePaths(pen, *group);
    if (Choices.FoldLines) FoldLines(pen, *group);
    if (Choices.TabCarriers) TabCarriers(pen, *group);
    if (Choices.OrderNumbers) OrderNumbers(pen, *group);
  }
  if (watch && !watch->Errors().empty()) {
    std::vector<std::string> lines{"This save does not load: the last version that did is on screen."};
    lines.insert(lines.end(), watch->Errors().begin(), watch->Errors().end());
    pen.Paragraph({{0, 0}, {static_cast<float>(width), static_cast<float>(height)}}, lines, kErrorPanel);
  }
  float bottom = 0;
  // The findings stand on the help panel with a gap of 2 pixels, or on the window's bottom edge
  // when help is off.
  if (Choices.Help) bottom = pen.ParagraphAbove(0, {KeyHelp()}, kPanel, 0.75f) + 2;
  if (watch && Choices.Findings && !watch->Findings().empty()) {
    // The doctor's lines, the file name left out: the window shows one file.
    std::vector<std::string> lines;
    // With the path "a.json", the line "a.json:12: x" becomes "12: x". For "a.json: x" the colon
    // goes here and the space left in front goes in the next loop, giving "x". Lines that don't
    // begin with the path are kept whole.
    for (const std::string& f : watch->Findings())
      lines.push_back(f.rfind(watch->Path(), 0) == 0 ? f.substr(watch->Path().size() + (f[watch->Path().size()] == ':' ? 1 : 0)) : f);
    for (std::string& l : lines)
      if (!l.empty() && l.front() == ' ') l.erase(0, 1);
    pen.ParagraphAbove(bottom, lines, kPanel, 0.75f);
  }
}

}  // namespace crease::authoring
