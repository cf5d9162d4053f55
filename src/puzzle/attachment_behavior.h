#pragma once
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "puzzle/attachment_geometry.h"
#include "puzzle/attachment_rig.h"

namespace crease {

class SceneNode;
class FoldPlateController;
class FoldPlateGroupController;
class FoldLineBehaviour;

/// A rigid piece of the picture that lies on one plate (the carrier) and reaches across the
/// fold line of a neighbouring plate. Its pivot hangs under the carrier's body, so it rides
/// the carrier's own fold; when a neighbour folds or unfolds about one of its lines it turns
/// about its own copy of that line in step with the neighbour. Which neighbour folds move it
/// depends on whether the carrier is unfolded (normal situation) or folded. A tap on it goes
/// to the carrier. It never blocks a fold.
class AttachmentBehavior : public Component {
  CREASE_COMPONENT(AttachmentBehavior)
 public:
  /// The carrier plate; filled during set-up when the level leaves it empty.
  Ref<FoldPlateController> FoldPlateSetParent;
  /// Negate fold (unfold) turns, except where the NotUseFor... switches exempt a situation.
  bool InverseRotateFold = false;
  bool InverseRotateUnfold = false;
  bool NotUseForNormal = false;
  bool NotUseForFolded = false;
  /// The lines it can turn about: those the level lists, then every fold line on its own
  /// node and active descendants (added when created). Lines are expected as children of the
  /// attachment (their local pose is read in the attachment's frame).
  std::vector<Ref<FoldLineBehaviour>> FoldLines;

  /// A fold turn because `controller` begins to fold about `foldLine`.
  void FoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLine);
  /// An unfold turn because `controller` begins to unfold about `foldLine`.
  void UnfoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLine);
  /// Turns the attachment `endValue` degrees about `target`'s up through its position over
  /// `duration` seconds (out-quint), killing any running turn first.
  TweenHandle DoRotateAround(SceneNode* target, float endValue, float duration);
  /// The turn angles (degrees) about an anchor, inversion switches applied.
  float CalculateAngleForFold(const SceneNode& anchor, bool isNormal) const;
  float CalculateAngleForUnfold(const SceneNode& anchor, bool isNormal) const;
  /// The anchor of `controller` for a situation, made from the line node on first use.
  SceneNode* GetAnchorTransform(FoldPlateController* controller, const SceneNode& foldLineNode, bool isFolded);
  /// A tap on the attachment: passed on to the carrier plate.
  void RaycastHit();

  // --- read access for the driver and tests --------------------------------------------
  /// The nearest plate on or above the attachment, found afresh.
  FoldPlateController* CarrierPlate() const { return _rig.Carrier(); }
  SceneNode* Pivoter() const { return _rig.Pivoter(); }
  const std::vector<Ref<FoldPlateController>>& FoldPlateContains() const { return _foldPlateContains; }
  /// The anchor already made for `plate` in a situation, or null.
  SceneNode* FindAnchor(const FoldPlateController* plate, bool isFolded) const;
  bool IsTurning() const { return _rig.IsTurning(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  using AnchorMap = std::vector<std::pair<Ref<FoldPlateController>, Ref<SceneNode>>>;

  void FindContainedPlates();
  void HandleLogicFoldByFoldLine();
  FoldPlateController* OtherPlate(const FoldPlateController* source) const;
  void BindLine(FoldPlateController* source, FoldLineBehaviour* line, FoldPlateController* other, bool whenOtherFlat);
  SceneNode* CreateAnchorPoint(const SceneNode& foldLineNode);
  AttachmentInversion Inversion() const;
  float CalculateAngle(const SceneNode& anchor, bool isFold, bool isNormal) const;

  std::vector<Ref<FoldPlateController>> _foldPlateContains;
  Ref<FoldPlateGroupController> _foldPlateGroupController;
  AnchorMap _normalAnchors;
  AnchorMap _foldedAnchors;
  AttachmentRig _rig;  // own node, pivot node, the running turn
  int indexAnchor = 0;
};

}  // namespace crease
