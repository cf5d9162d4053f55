#pragma once
// The tap hint's hand and ring point at a plate to begin with: one that the level's first
// accepted order folds first, free to fold, at a point of it that a tap reaches and where the
// hand leaves every tab in sight. While the hint shows they follow that plate on screen
// (wherever the camera frames the puzzle), and the hand taps: it lifts and comes down on the
// plate about once a second while the ring swells under it. The hint's words (every other
// child) keep their place unless the puzzle lies under it; then they go just below or just
// above the puzzle where the interface leaves room, and out of sight where there is none.
#include <cstdint>
#include <optional>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

class Camera;
class FoldPlateController;
class FoldPlateGroupController;

class TapHintPointer : public Component {
  CREASE_COMPONENT(TapHintPointer)
 public:
  /// The pointing hand; its fingertip is at (70, 9) of its 160-pixel picture, from the top left.
  Ref<SceneNode> Hand;
  /// The ring drawn where the finger lands.
  Ref<SceneNode> Ring;

  void Reflect(Reflector& r) override;
  void OnFrame() override;

  /// The plate pointed at; null when no puzzle with an accepted order is loaded.
  FoldPlateController* Pointed() const;
  /// Where the pointed plate is on screen (pixels, origin bottom left); false without one.
  bool PointedScreenPoint(Vec2& out) const;
  /// Whether the words are drawn (false while no free place for them exists).
  bool WordsShown() const { return _wordsShown; }

 private:
  void PlaceWords(const Camera& camera, const FoldPlateGroupController& group);
  void ShowWords(bool shown);

  std::optional<Vec2> _restPosition;  // the hint's own anchored position
  bool _wordsShown = true;
  // What the pointed point was found from: the search casts up to 25 rays, so it runs again
  // only when the camera, the screen, the puzzle or the plate has moved, the hand changed size,
  // or while a plate of the puzzle is turning (a resting puzzle keeps its colliders in place).
  struct PointKey {
    ObjectId plate;
    Mat4 camera{0.0f}, group{0.0f}, body{0.0f};
    float fieldOfView = 0;
    int screenWidth = 0, screenHeight = 0;
    Vec4 hand{0.0f};
    friend bool operator==(const PointKey&, const PointKey&) = default;
  };
  bool FindPointedScreenPoint(Vec2& out) const;
  mutable Ref<FoldPlateGroupController> _group;
  mutable uint64_t _groupStructure = ~uint64_t{0}, _groupActivity = ~uint64_t{0};
  mutable std::optional<PointKey> _pointKey;
  mutable Vec2 _pointFound{0.0f};
  mutable bool _pointFoundOk = false;
};

}  // namespace crease
