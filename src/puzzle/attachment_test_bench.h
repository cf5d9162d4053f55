#pragma once
#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

class BoxCollider;
class SceneNode;

/// A developer's bench for the geometry attachments rely on: placed among plates and fold
/// lines, it writes to the log which plate boxes contain its position and where a line
/// through its position crosses each of two fold lines, and marks each crossing with a
/// "PointArchon" node. Nothing in the game depends on it.
class AttachmentTest : public Component {
  CREASE_COMPONENT(AttachmentTest)
 public:
  /// The plate boxes to test.
  std::vector<Ref<BoxCollider>> FoldPlateBoxs;
  /// First plate to test (its first box collider) and first fold line to cross.
  Ref<SceneNode> FoldPlateCheck;
  Ref<SceneNode> FoldLineCheck;
  /// Second plate and fold line.
  Ref<SceneNode> FoldPlateCheck1;
  Ref<SceneNode> FoldLineCheck1;

  /// A ray for editing tools to draw (world units; the direction is not normalised).
  struct DiagnosticRay {
    Vec3 Origin{0};
    Vec3 Direction{0};
  };
  /// The four red rays of the last frame: from the bench along the reverse of each fold
  /// line's right, and from each fold line along the reverse of its up (zero when unset).
  const std::array<DiagnosticRay, 4>& DiagnosticRays() const { return _rays; }

  /// Inside or on the collider's box (the nearest box point is the point itself).
  static bool IsInside(const BoxCollider& collider, Vec3 point);

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void CheckLineCross(SceneNode* foldLine);
  void LogIsInside(SceneNode* plate);

  Ref<SceneNode> _transform;
  std::array<DiagnosticRay, 4> _rays{};
};

}  // namespace crease
