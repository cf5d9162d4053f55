#include "puzzle/puzzle_framing.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {

// Steps of a plate's half-turn that the measure samples: fine enough that the arc between two
// samples bulges out by under 1 % of the plate's width.
constexpr int kSweepSteps = 12;
// A fit stops once the reach fills the area to this fraction and the rest pose sits this many
// pixels off its centre.
constexpr float kFitTolerance = 1e-4f;
constexpr float kCentreTolerancePx = 0.01f;
constexpr int kMaxFitSteps = 48;

void AddCorners(const Mesh& mesh, const Mat4& toWorld, std::vector<Vec3>& out) {
  const Vec3 lo = mesh.boundsMin, hi = mesh.boundsMax;
  for (int i = 0; i < 8; ++i) {
    Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    out.push_back(Vec3(toWorld * Vec4(c, 1)));
  }
}

// The nearest plate body at or above a node, below the group's node.
const SceneNode* BodyAbove(const SceneNode* node, const SceneNode* groupNode,
                           const std::vector<const SceneNode*>& bodies) {
  for (const SceneNode* n = node; n && n != groupNode; n = n->Parent())
    if (std::find(bodies.begin(), bodies.end(), n) != bodies.end()) return n;
  return nullptr;
}

// Pixels per world unit at a depth in front of the lens.
float PixelsPerUnit(const CameraLens& lens, const FramingScreen& screen, float depth) {
  const float h = static_cast<float>(std::max(screen.Height, 1));
  if (lens.Orthographic) return h * 0.5f / std::max(lens.OrthographicSize, 1e-6f);
  const float t = Math::Tan(glm::radians(lens.FieldOfView) * 0.5f);
  return h * 0.5f / std::max(depth * t, 1e-6f);
}

}  // namespace

CameraLens CameraLens::Of(const Camera& camera) {
  CameraLens lens;
  lens.Rotation = camera.Node()->Rotation();
  lens.FieldOfView = camera.FieldOfView;
  lens.Orthographic = camera.Orthographic;
  lens.OrthographicSize = camera.OrthographicSize;
  return lens;
}

float InterfaceScale(const FramingScreen& screen, const FramingLayout& layout) {
  if (!(layout.Reference.x > 0) || !(layout.Reference.y > 0)) return 1;
  return std::min(static_cast<float>(screen.Width) / layout.Reference.x,
                  static_cast<float>(screen.Height) / layout.Reference.y);
}

UiRect PuzzleArea(const FramingScreen& screen, const FramingLayout& layout) {
  const float s = InterfaceScale(screen, layout);
  const Vec4 in = glm::max(screen.Insets, Vec4(0));
  const float margin = std::max(layout.Margin, 0.0f) * s;
  UiRect area;
  area.min = Vec2(in.x + margin, in.w + (std::max(layout.BottomBand, 0.0f)) * s + margin);
  area.max = Vec2(static_cast<float>(screen.Width) - in.y - margin,
                  static_cast<float>(screen.Height) - in.z - std::max(layout.TopBand, 0.0f) * s - margin);
  if (area.max.x <= area.min.x || area.max.y <= area.min.y) area.max = area.min;
  return area;
}

std::vector<Vec3> MeshCorners(const SceneNode& root) {
  std::vector<Vec3> out;
  for (MeshFilter* filter : root.GetComponentsInChildren<MeshFilter>())
    AddCorners(filter->GetMesh(), filter->Node()->LocalToWorldMatrix(), out);
  return out;
}

PuzzleMeasure MeasurePuzzle(const FoldPlateGroupController& group) {
  const SceneNode* groupNode = group.Node();
  std::vector<const SceneNode*> bodies;
  for (const auto& ref : group.ListAllFoldPlate)
    if (const FoldPlateController* plate = ref.Get())
      if (const SceneNode* body = plate->BodyTransform.Get()) bodies.push_back(body);

  PuzzleMeasure out;
  for (MeshFilter* filter : groupNode->GetComponentsInChildren<MeshFilter>()) {
    const SceneNode* node = filter->Node();
    const Mesh& mesh = filter->GetMesh();
    const SceneNode* body = BodyAbove(node, groupNode, bodies);
    if (!body) {
      AddCorners(mesh, node->LocalToWorldMatrix(), out.Rest);
      continue;
    }
    // The body turns about its own z axis by up to half a turn, from lying flat (its local
    // rotation is none then); whatever hangs below it turns with it.
    const Mat4 parent = body->Parent() ? body->Parent()->LocalToWorldMatrix() : Mat4(1);
    const Mat4 fromBody = body->WorldToLocalMatrix() * node->LocalToWorldMatrix();
    const Mat4 place = glm::translate(Mat4(1), body->LocalPosition());
    const Mat4 size = glm::scale(Mat4(1), body->LocalScale());
    AddCorners(mesh, parent * place * size * fromBody, out.Rest);
    for (int step = 1; step <= kSweepSteps; ++step) {
      const float angle = -180.0f * static_cast<float>(step) / kSweepSteps;
      const Mat4 turn = glm::mat4_cast(EulerToQuat(Vec3(0, 0, angle)));
      AddCorners(mesh, parent * place * turn * size * fromBody, out.Reach);
    }
  }
  out.Reach.insert(out.Reach.end(), out.Rest.begin(), out.Rest.end());
  return out;
}

std::optional<UiRect> ProjectedRect(const std::vector<Vec3>& points, const CameraLens& lens, Vec3 position,
                                    const FramingScreen& screen) {
  // The same projection as Camera::WorldToScreenPoint, for a camera that is not (yet) there.
  const float w = static_cast<float>(screen.Width), h = static_cast<float>(screen.Height);
  const float aspect = h > 0 ? w / h : 1.0f;
  const Quat toLocal = glm::inverse(lens.Rotation);
  const float t = Math::Tan(glm::radians(lens.FieldOfView) * 0.5f);
  std::optional<UiRect> rect;
  for (const Vec3& p : points) {
    const Vec3 local = toLocal * (p - position);
    float nx, ny;
    if (lens.Orthographic) {
      const float hh = lens.OrthographicSize;
      nx = local.x / (hh * aspect);
      ny = local.y / hh;
    } else {
      if (!(local.z > 0)) continue;
      nx = local.x / (local.z * t * aspect);
      ny = local.y / (local.z * t);
    }
    const Vec2 s{(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h};
    if (!rect) rect = UiRect{s, s};
    rect->min = glm::min(rect->min, s);
    rect->max = glm::max(rect->max, s);
  }
  return rect;
}

std::optional<CameraFit> FitCamera(const PuzzleMeasure& measure, const CameraLens& lens,
                                   const FramingScreen& screen, const UiRect& area) {
  if (measure.Empty() || !(area.Width() > 0) || !(area.Height() > 0) || screen.Width <= 0 || screen.Height <= 0)
    return std::nullopt;
  if (!lens.Orthographic && !(lens.FieldOfView > 0 && lens.FieldOfView < 180)) return std::nullopt;
  if (lens.Orthographic && !(lens.OrthographicSize > 0)) return std::nullopt;
  const std::vector<Vec3>& reach = measure.Reach.empty() ? measure.Rest : measure.Reach;

  Vec3 lo = reach.front(), hi = reach.front();
  for (const Vec3& p : reach) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 centre = (lo + hi) * 0.5f;
  const float radius = std::max(glm::length(hi - lo) * 0.5f, 1e-3f);
  const Vec3 forward = lens.Rotation * Axis::Forward;
  const Vec3 right = lens.Rotation * Axis::Right;
  const Vec3 up = lens.Rotation * Axis::Up;
  const Vec2 aim = area.Center();

  // Start where everything is in front of the lens, then alternate: move across the view to
  // centre the rest pose in the area, and along it (or change the orthographic size) until
  // the reach touches the area's nearest edge. Both moves are exact for a flat puzzle facing
  // the camera and converge in a few steps for anything else (heights, tilted cameras).
  CameraLens fitted = lens;
  float distance = radius * 2 + 1;
  if (!lens.Orthographic) {
    const float aspect = static_cast<float>(screen.Width) / static_cast<float>(screen.Height);
    const float halfV = glm::radians(lens.FieldOfView) * 0.5f;
    const float halfH = Math::Atan(Math::Tan(halfV) * aspect);
    distance = radius / Math::Sin(std::min(halfV, halfH)) + radius;
  }
  Vec2 offset{0};
  auto positionNow = [&] { return centre - forward * distance + right * offset.x + up * offset.y; };
  for (int step = 0; step < kMaxFitSteps; ++step) {
    auto rest = ProjectedRect(measure.Rest, fitted, positionNow(), screen);
    if (!rest) return std::nullopt;
    const Vec2 miss = rest->Center() - aim;
    offset += miss / PixelsPerUnit(fitted, screen, distance);
    auto seen = ProjectedRect(reach, fitted, positionNow(), screen);
    if (!seen) return std::nullopt;
    // How far the reach stands out past the area on its worst side, seen from the aim.
    const float ratio = std::max({(seen->max.x - aim.x) / (area.max.x - aim.x), (aim.x - seen->min.x) / (aim.x - area.min.x),
                                  (seen->max.y - aim.y) / (area.max.y - aim.y), (aim.y - seen->min.y) / (aim.y - area.min.y)});
    if (!(ratio > 0) || !std::isfinite(ratio)) break;
    if (fitted.Orthographic)
      fitted.OrthographicSize *= ratio;
    else
      // Never closer than the measure's own extent: every point stays in front of the lens.
      distance = std::max(distance * ratio, radius * 1.01f);
    if (std::abs(ratio - 1) < kFitTolerance && glm::length(miss) < kCentreTolerancePx) break;
  }
  CameraFit fit;
  fit.Position = positionNow();
  fit.OrthographicSize = fitted.OrthographicSize;
  fit.FieldOfView = fitted.FieldOfView;
  fit.RestRect = *ProjectedRect(measure.Rest, fitted, fit.Position, screen);
  fit.ReachRect = *ProjectedRect(reach, fitted, fit.Position, screen);
  fit.Area = area;
  fit.PixelsPerUnit = PixelsPerUnit(fitted, screen, distance);
  return fit;
}

namespace {
CameraLens FramingLens(const Camera& camera, const FramingLayout& layout) {
  CameraLens lens = CameraLens::Of(camera);
  if (!lens.Orthographic && layout.FieldOfView > 0) lens.FieldOfView = layout.FieldOfView;
  return lens;
}
}  // namespace

std::optional<CameraFit> FramePuzzle(const FoldPlateGroupController& group, const Camera& camera,
                                     const FramingScreen& screen, const FramingLayout& layout) {
  return FitCamera(MeasurePuzzle(group), FramingLens(camera, layout), screen, PuzzleArea(screen, layout));
}

std::optional<UiRect> ScreenRectThrough(const Camera& camera, const std::vector<Vec3>& points) {
  std::optional<UiRect> rect;
  for (const Vec3& corner : points) {
    const Vec3 s = camera.WorldToScreenPoint(corner);
    if (!(s.z > 0) && !camera.Orthographic) continue;
    const Vec2 p{s.x, s.y};
    if (!rect) rect = UiRect{p, p};
    rect->min = glm::min(rect->min, p);
    rect->max = glm::max(rect->max, p);
  }
  return rect;
}

std::optional<UiRect> PlateScreenRect(const FoldPlateController& plate, const Camera& camera) {
  const SceneNode* body = plate.BodyTransform.Get();
  if (!body) return std::nullopt;
  return ScreenRectThrough(camera, MeshCorners(*body));
}

// --- the component --------------------------------------------------------------------------

PuzzleFraming* PuzzleFraming::Attach(FoldPlateGroupController& group) {
  Camera* camera = Camera::Main(group.GetWorld());
  return camera ? Attach(group, *camera) : nullptr;
}

PuzzleFraming* PuzzleFraming::Attach(FoldPlateGroupController& group, Camera& camera) {
  PuzzleFraming* framing = camera.Node()->GetComponent<PuzzleFraming>();
  if (!framing) framing = camera.Node()->AddComponent<PuzzleFraming>();
  framing->Frame(group);
  return framing;
}

void PuzzleFraming::Frame(FoldPlateGroupController& group) {
  _group = &group;
  _measureAgain = true;
  _measure = MeasurePuzzle(group);
  Fit();
}

void PuzzleFraming::CentreOnCurrentPose(float seconds) {
  FoldPlateGroupController* group = _group.Get();
  Camera* camera = Node()->GetComponent<Camera>();
  if (!group || !camera || !_fit) return;
  const std::vector<Vec3> points = MeshCorners(*group->Node());
  const CameraLens lens = CameraLens::Of(*camera);
  const FramingScreen screen = CurrentScreen();
  // Steps across the view until centred: one is exact for a flat puzzle, a few more take in
  // what stands out of its plane.
  Vec3 target = Node()->Position();
  for (int step = 0; step < 8; ++step) {
    auto rect = ProjectedRect(points, lens, target, screen);
    if (!rect) return;
    const Vec2 miss = rect->Center() - _fit->Area.Center();
    if (glm::length(miss) < kCentreTolerancePx) break;
    target += (Node()->Right() * miss.x + Node()->Up() * miss.y) / _fit->PixelsPerUnit;
  }
  Tweens().Kill(Node());
  if (seconds > 0)
    Tweens().Move(Node(), target, seconds).SetEase(Ease::InOutQuad).SetTarget(Node());
  else
    Node()->SetPosition(target);
}

FramingScreen PuzzleFraming::CurrentScreen() const {
  const Input& in = GetWorld().GetInput();
  return FramingScreen{in.ScreenWidth(), in.ScreenHeight(), in.SafeAreaInsets()};
}

void PuzzleFraming::Fit() {
  const FramingScreen screen = CurrentScreen();
  _fittedFor = screen;
  Camera* camera = Node()->GetComponent<Camera>();
  if (!camera) return;
  _fit = FitCamera(_measure, FramingLens(*camera, Layout), screen, PuzzleArea(screen, Layout));
  if (!_fit) return;
  Node()->SetPosition(_fit->Position);
  if (camera->Orthographic)
    camera->OrthographicSize = _fit->OrthographicSize;
  else
    camera->FieldOfView = _fit->FieldOfView;
}

void PuzzleFraming::OnFrame() {
  if (_measureAgain) {
    _measureAgain = false;
    if (FoldPlateGroupController* group = _group.Get()) {
      _measure = MeasurePuzzle(*group);
      Fit();
      return;
    }
  }
  // A turned phone, a resized window or new safe-area insets: fit again.
  const FramingScreen now = CurrentScreen();
  if (now.Width != _fittedFor.Width || now.Height != _fittedFor.Height || now.Insets != _fittedFor.Insets) Fit();
}

}  // namespace crease
