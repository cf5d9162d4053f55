#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "puzzle/attachment_line_configuration.h"
#include "puzzle/attachment_rig.h"

namespace crease {

class SceneNode;
class FoldPlateController;
class FoldPlateGroupController;
class FoldLineBehaviour;

/// A plate-shaped piece of the picture carried by one plate (the main source) and folded
/// along by another (the dynamic source). Its pivot hangs under the main source's body; when
/// the dynamic source starts to fold or unfold it turns about a fold line's own node in step
/// with it. Whom it follows, about which line and when is read once, at set-up, from the
/// plate references of its fold lines (one of the set-ups of `LineConfiguration`, where the
/// geometry of each is drawn), and written to the log as a status number. A tap on it goes to the
/// carrier plate. It never blocks a fold.
class FoldPlateAttachmentBehavior : public Component {
  CREASE_COMPONENT(FoldPlateAttachmentBehavior)
 public:
  /// The main source; the pivot goes under its body first.
  Ref<FoldPlateController> MainFoldPlateControl;
  /// The line to turn about instead of the dynamic source's own fold line (set-ups
  /// BetweenTwoHinges, once the main source is folded, and HandedOverLine).
  Ref<FoldLineBehaviour> FoldLineForRotateWithDynamicPlate;
  /// A HandedOverLine attachment follows the dynamic source only while the main source is
  /// Folding or Folded.
  bool OnlyCanFoldWhenMainFolded = false;
  /// The lines that define the configuration: the level's, then those on the own node and
  /// its active descendants (added when created).
  std::vector<Ref<FoldLineBehaviour>> FoldLines;

  /// A fold turn about `foldLineBehaviour`'s node because `controller` begins to fold.
  /// `isCallFromMain` has no effect.
  void FoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLineBehaviour, bool isCallFromMain);
  void UnfoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLineBehaviour, bool isCallFromMain);
  /// The same about `controller`'s own fold line (for bindings made by level content).
  void FoldingByFoldLinePlate(FoldPlateController* controller);
  void UnfoldingByFoldLinePlate(FoldPlateController* controller);
  /// Logs and starts a turn about `target` (see `AttachmentRig::DoRotateAround`).
  TweenHandle DoRotateAround(SceneNode* target, float endValue, float duration);
  /// The turn angles (degrees) about a line node; they log what they read and return.
  float CalculateAngleForFold(const SceneNode& line, bool isNormal) const;
  float CalculateAngleForUnfold(const SceneNode& line, bool isNormal) const;
  /// A tap on the attachment: passed on to the carrier plate.
  void RaycastHit();
  /// Kept for bindings of level content; they do nothing.
  void FoldByFoldLine(FoldPlateController*, FoldLineBehaviour*) {}
  void UnfoldByFoldLine(FoldPlateController*, FoldLineBehaviour*) {}
  void FoldedByFoldLine(FoldPlateController*, FoldLineBehaviour*) {}
  void UnfoldedByFoldLine(FoldPlateController*, FoldLineBehaviour*) {}

  // --- read access for the driver and tests --------------------------------------------
  /// The configuration chosen on the first frame (Unrecognised, status 0, before).
  const LineConfiguration& Configuration() const { return _configuration; }
  FoldPlateController* CarrierPlate() const { return _rig.Carrier(); }
  SceneNode* Pivoter() const { return _rig.Pivoter(); }
  bool IsTurning() const { return _rig.IsTurning(); }

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void HandleFoldLineToAction();
  std::vector<LineFlags> ReadLineFlags() const;
  // One per set-up that binds: where the pivot goes and which plate's signals turn it.
  void BindHinges();
  void BindHandedOverLine();
  void BindHingeCoveredByPlate();
  void BindHingeBesideHandedOverLine();
  // A level that does not give its set-up what it reads is malformed: said once, at set-up.
  void WarnMalformed(const char* what) const;
  FoldLineBehaviour* LineToTurnAboutWith(FoldPlateController& dynamicSource) const;
  FoldLineBehaviour* LineAt(int index) const;
  void Listen(FoldPlateController* plate, std::function<void(bool isFold)> onSignal);
  void Turn(bool isFold, FoldPlateController* controller, FoldLineBehaviour* line);
  float CalculateAngle(const SceneNode& line, bool isFold, bool isNormal) const;

  Ref<FoldPlateGroupController> _foldPlateGroupController;
  AttachmentRig _rig;  // own node, pivot node, the running turn
  LineConfiguration _configuration;
};

}  // namespace crease
