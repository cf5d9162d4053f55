#pragma once
/// Puzzle framing: where the main camera stands so that the whole puzzle is on screen, centred
/// in the part of the screen the interface leaves free, with a margin.
///
/// The one function to call is `FramePuzzle(group, camera, screen)`: it measures the puzzle
/// (`MeasurePuzzle`: every plate flat, and every place a plate's body passes through during
/// its half-turn), works out the free part of the screen (`PuzzleArea`: the safe area less the
/// interface's top bar and the banner strip, less a margin) and fits the camera (`FitCamera`):
/// the puzzle as it lies is centred in that area, and nothing a fold sweeps through leaves it.
/// It changes nothing: a level check can ask it for any screen size and safe area and read
/// how large the puzzle is drawn. `PuzzleFraming` is the component that applies it to a
/// running scene and fits again whenever the screen or its safe area changes.
///
/// The camera keeps its rotation; it gets the framing's field of view (a long lens, so that a
/// plate standing up mid-fold does not loom over the rest) and its position moves (an
/// orthographic camera gets a new `OrthographicSize` instead). Level scenes therefore need no
/// camera of their own making: whatever the authored camera, the puzzle is framed the same way.
#include <optional>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Camera;
class FoldPlateController;
class FoldPlateGroupController;
class SceneNode;

/// The screen a puzzle is framed for.
struct FramingScreen {
  /// Pixels.
  int Width = 1080;
  int Height = 1920;
  /// Safe-area insets in pixels: x left, y right, z top, w bottom.
  Vec4 Insets{0};
};

/// What the interface keeps for itself, in canvas units of a canvas authored at `Reference`
/// and fitted to the screen (the interface's scaling: min(W / refW, H / refH)).
struct FramingLayout {
  Vec2 Reference{1080, 1920};
  /// Below the top of the safe area: the level title, the settings and gem buttons, and the
  /// theme button under the settings button.
  float TopBand = 390;
  /// Above the bottom of the safe area: the banner strip.
  float BottomBand = 170;
  /// Kept free on every side of the puzzle.
  float Margin = 40;
  /// Vertical field of view, in degrees, a perspective camera frames with; 0 keeps the
  /// camera's own.
  float FieldOfView = 30;
};

/// What a puzzle covers, as world points.
struct PuzzleMeasure {
  /// Every mesh of the group with every plate lying flat: the puzzle as a player first sees it.
  std::vector<Vec3> Rest;
  /// `Rest` and every pose a plate's body passes through while it folds.
  std::vector<Vec3> Reach;
  bool Empty() const { return Rest.empty(); }
};

/// The camera lens and rotation a fit keeps.
struct CameraLens {
  Quat Rotation{1, 0, 0, 0};
  /// Vertical field of view in degrees (perspective).
  float FieldOfView = 60;
  bool Orthographic = false;
  float OrthographicSize = 5;
  static CameraLens Of(const Camera& camera);
};

/// The answer of a fit.
struct CameraFit {
  /// Where the camera goes (world), and its orthographic size (unchanged for perspective).
  Vec3 Position{0};
  float OrthographicSize = 5;
  /// The field of view it was fitted with (perspective).
  float FieldOfView = 60;
  /// Where the puzzle as it lies lands on screen from there, and where anything it sweeps
  /// through may go (pixels, origin bottom left).
  UiRect RestRect;
  UiRect ReachRect;
  /// The free part of the screen it was fitted into (margin already taken off).
  UiRect Area;
  /// Screen pixels per world unit at the puzzle's centre: how large the puzzle is drawn.
  float PixelsPerUnit = 0;
};

/// Screen pixels per canvas unit of the interface on this screen.
float InterfaceScale(const FramingScreen& screen, const FramingLayout& layout = {});
/// The part of the screen the puzzle may cover, margin taken off (pixels, origin bottom left).
/// Empty (zero size) when the screen is too small to leave anything.
UiRect PuzzleArea(const FramingScreen& screen, const FramingLayout& layout = {});

/// The puzzle's extent: each plate's body flat and at every step of its half-turn about its
/// hinge (taken from the pose the plate's parent has now, so the measure is the same however
/// far plates are folded), and every other mesh of the group's subtree as it stands. Only
/// meshes on active nodes count. Empty for a group without meshes.
PuzzleMeasure MeasurePuzzle(const FoldPlateGroupController& group);

/// The camera position (and orthographic size) that centres the rest pose's screen rectangle
/// in `area` and makes it as large as it can be while the reach stays inside `area`. Nothing
/// for an empty measure, an empty area or a lens that cannot see (field of view not within
/// (0, 180)).
std::optional<CameraFit> FitCamera(const PuzzleMeasure& measure, const CameraLens& lens,
                                   const FramingScreen& screen, const UiRect& area);

/// Measure, find the free area and fit: the framing the game uses, for any screen.
std::optional<CameraFit> FramePuzzle(const FoldPlateGroupController& group, const Camera& camera,
                                     const FramingScreen& screen, const FramingLayout& layout = {});

/// Where a set of world points lands on screen, through a camera lens at a position, for a
/// screen (pixels, origin bottom left). Points behind the camera are left out; nothing when
/// all are.
std::optional<UiRect> ProjectedRect(const std::vector<Vec3>& points, const CameraLens& lens, Vec3 position,
                                    const FramingScreen& screen);

/// Where world points land on screen through a camera as it stands (pixels, origin bottom
/// left); points behind a perspective camera are left out, nothing when all are.
std::optional<UiRect> ScreenRectThrough(const Camera& camera, const std::vector<Vec3>& points);

/// The screen rectangle of a plate's body in its current pose, through the main camera
/// (pixels, origin bottom left). Nothing without a body mesh or camera.
std::optional<UiRect> PlateScreenRect(const FoldPlateController& plate, const Camera& camera);

/// The world corners of every mesh on an active node of a subtree, as they stand.
std::vector<Vec3> MeshCorners(const SceneNode& root);

/// Keeps the main camera framed on a puzzle: fits at once, once more on the next frame (after
/// every first-frame call of the new puzzle, which may still set its scale), and again whenever
/// the screen size or its safe area changes. Put on the camera's node by the scene that owns
/// the puzzle (`PuzzleFraming::Attach`). The measure does not depend on how far plates are
/// folded, so a fit during play frames the same puzzle.
class PuzzleFraming : public Component {
  CREASE_COMPONENT(PuzzleFraming)
 public:
  FramingLayout Layout;

  /// Frames `group` with the world's main camera, or with `camera` (adding this component to
  /// it once). Null when there is no main camera.
  static PuzzleFraming* Attach(FoldPlateGroupController& group);
  static PuzzleFraming* Attach(FoldPlateGroupController& group, Camera& camera);

  /// Measures the group again and fits now.
  void Frame(FoldPlateGroupController& group);
  /// Glides the camera across its view, over `seconds`, until the puzzle as it stands now is
  /// centred in the area (the distance stays): a solved puzzle folded onto one side of where
  /// it lay ends up in the middle of the screen. Nothing without a fit or a puzzle.
  void CentreOnCurrentPose(float seconds);
  /// The last fit (nothing before the first, or when nothing could be fitted).
  const std::optional<CameraFit>& LastFit() const { return _fit; }

 protected:
  void OnFrame() override;

 private:
  void Fit();
  FramingScreen CurrentScreen() const;

  Ref<FoldPlateGroupController> _group;
  bool _measureAgain = false;
  PuzzleMeasure _measure;
  std::optional<CameraFit> _fit;
  FramingScreen _fittedFor{0, 0, Vec4(0)};
};

}  // namespace crease
