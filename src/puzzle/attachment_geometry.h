#pragma once
// The geometry and angle rules that attachments turn by. Pure functions over poses, so the
// rules can be checked case by case without a scene; the components feed them live nodes.
//
// Frame: left-handed, y up, the picture in the x-z plane; a positive turn about an axis is
// clockwise seen from the axis tip. A fold line's node has its local up along the line and its
// local Euler y is the line's heading in the picture plane.
#include <string>

#include "platform/math/math.h"

namespace crease {

class BoxCollider;
class SceneNode;

/// Which picture axis a fold line's heading counts as.
enum class FoldDirection { Forward, Right };

/// The direction as its unit vector.
Vec3 ToVector(FoldDirection d);

/// The inversion switches of a fold-line attachment.
struct AttachmentInversion {
  bool InverseRotateFold = false;
  bool InverseRotateUnfold = false;
  bool NotUseForNormal = false;
  bool NotUseForFolded = false;
};

/// What the turn rule needs to know about the line (or its anchor) and the attachment.
struct TurnQuery {
  bool IsFold = true;           ///< fold turn (target 180 degrees about the axis) or unfold (identity)
  bool IsNormal = true;         ///< carrier Unfolded/Unfolding (true) or Folding/Folded (false)
  Quat AttachmentLocalRotation{1, 0, 0, 0};
  /// The attachment's local rotation at rest, before any turn. The turn targets are taken from
  /// it, so a turn stopped halfway is measured from where the attachment lies flat, not from
  /// an identity rotation that only some attachments have at rest.
  Quat RestLocalRotation{1, 0, 0, 0};
  Vec3 AxisWorld{0, 1, 0};      ///< the line's local up in world coordinates
  float LineLocalEulerY = 0;    ///< degrees in [0, 360)
  Vec3 LineLocalPosition{0};
};

class AttachmentGeometry {
 public:
  AttachmentGeometry() = delete;

  /// Numbers and vectors as the diagnostic log writes them: shortest form of six significant
  /// digits ("-180", "0.5"), vectors as "(x, y, z)".
  static std::string Text(float v);
  static std::string Text(Vec3 v);
  static std::string Text(bool v) { return v ? "True" : "False"; }

  /// A heading in degrees folded into (-180, 180].
  static float WrapHeading(float eulerY);
  /// Within 5 degrees of 0: forward; from there up to 95 degrees either way: right; beyond: forward.
  static FoldDirection GetDirectionFold(float localEulerY);
  static FoldDirection GetDirectionFold(const SceneNode& node);
  /// +1 for v >= 0 (zero included), -1 below.
  static float Sign(float v);

  /// Strictly inside the box given in local coordinates: a point on a face is outside.
  static bool IsInsideBoxLocal(Vec3 localPoint, Vec3 center, Vec3 size);
  /// Strictly inside the collider's oriented (and scaled) box.
  static bool IsPointInsideBox(const BoxCollider& box, Vec3 worldPoint);
  /// The point of the collider's box nearest to `worldPoint` (the point itself when inside).
  static Vec3 ClosestPointOnBox(const BoxCollider& box, Vec3 worldPoint);
  /// Inside or on the surface: the nearest box point is the point itself within 1e-10 squared.
  static bool IsInsideOrOnBox(const BoxCollider& box, Vec3 worldPoint);

  /// The turn in degrees that brings the attachment to the fold (or unfold) target, signed by
  /// the line's heading and side. No inversion switches.
  static float TurnAngle(const TurnQuery& q);
  /// Applies the inversion switches to a turn angle.
  static float ApplyInversion(float angle, bool isFold, bool isNormal, const AttachmentInversion& inv);

  /// Crossing of the line P + s D with the line Q + u E. True with the point when the lines
  /// are coplanar and not parallel; otherwise false and the point is (0, 0, 0).
  static bool LineLineIntersection(Vec3& intersection, Vec3 p, Vec3 d, Vec3 q, Vec3 e);
};

}  // namespace crease
