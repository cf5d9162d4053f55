/*
 * Makes an attachment follow the plates around it by turning their fold and unfold signals into
 * turns of its own. On the first frame the fold lines are reduced to flags, a set-up is chosen
 * from them, and the matching Bind method moves the pivot where needed and listens to one dynamic
 * plate. Each signal then passes through Turn to the folding or unfolding method, which looks up
 * the carrier, adjusts the pivot's height, works out an angle and hands it to the rig. Set-ups are
 * chosen once, but plate states are read at each signal.
 */
#include "puzzle/fold_plate_attachment_behavior.h"

#include <string>

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "puzzle/attachment_geometry.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

namespace {
using G = AttachmentGeometry;

// A missing plate is neither flat nor folded: this test and the next both give false for null, so
// one cannot be replaced by the negation of the other.
bool IsFlat(const FoldPlateController* p) { return p && AttachmentRig::IsNormal(p->State); }
bool IsFoldingOrFolded(const FoldPlateController* p) { return p && !AttachmentRig::IsNormal(p->State); }
}  // namespace

void FoldPlateAttachmentBehavior::Reflect(Reflector& r) {
  CREASE_FIELDS(r, MainFoldPlateControl, FoldLineForRotateWithDynamicPlate,
                OnlyCanFoldWhenMainFolded, FoldLines);
}

void FoldPlateAttachmentBehavior::OnCreate() {
  _rig.CreateAttachment(*this, _foldPlateGroupController, FoldLines, [this] { RaycastHit(); });
}

void FoldPlateAttachmentBehavior::OnFirstFrame() {
  // Runs before the binding, so a set-up that names its own carrier plate moves the pivot again
  // and wins over MainFoldPlateControl.
  if (FoldPlateController* main = MainFoldPlateControl.Get()) _rig.MovePivoterUnder(main);
  HandleFoldLineToAction();
}

FoldLineBehaviour* FoldPlateAttachmentBehavior::LineAt(int index) const {
  // Covers -1, the index for no line, before the cast to an unsigned type could turn it into a
  // huge number.
  if (index < 0 || static_cast<size_t>(index) >= FoldLines.size()) return nullptr;
  return FoldLines[static_cast<size_t>(index)].Get();
}

void FoldPlateAttachmentBehavior::Listen(FoldPlateController* plate, std::function<void(bool isFold)> onSignal) {
  if (!plate) return;
  plate->OnFolding.AddListener([onSignal] { onSignal(true); }, this);
  plate->OnUnfolding.AddListener([onSignal] { onSignal(false); }, this);
}

std::vector<LineFlags> FoldPlateAttachmentBehavior::ReadLineFlags() const {
  std::vector<LineFlags> flags;
  flags.reserve(FoldLines.size());
  for (const Ref<FoldLineBehaviour>& ref : FoldLines) {
    LineFlags f;
    if (FoldLineBehaviour* l = ref.Get()) {
      f.HasSource = static_cast<bool>(l->SourceFoldPlate);
      f.HasHideWith = static_cast<bool>(l->HideWith);
      f.HasShowWith = static_cast<bool>(l->ShowWith);
    }
    // An empty entry still adds a flag set, all false, so that the indices the configuration
    // returns fit FoldLines.
    flags.push_back(f);
  }
  return flags;
}

void FoldPlateAttachmentBehavior::HandleFoldLineToAction() {
  _configuration = LineConfiguration::Choose(ReadLineFlags());
  switch (_configuration.Setup) {
    case LineSetup::BetweenTwoHinges:
    case LineSetup::FourHinges: BindHinges(); break;
    case LineSetup::HandedOverLine: BindHandedOverLine(); break;
    case LineSetup::HingeCoveredByPlate: BindHingeCoveredByPlate(); break;
    case LineSetup::HingeBesideHandedOverLine: BindHingeBesideHandedOverLine(); break;
    case LineSetup::TwoHingesOneOnFoldedPicture:
    case LineSetup::TwoFoldedPictureLines:
    case LineSetup::NoPlateReferences:
    case LineSetup::Unrecognised: break;  // binds nothing: the attachment only rides its pivot's plate
  }
  // Written even when the set-up binds nothing or a Bind method gave up with a warning.
  Log::Info("Handle Action By Fold Line Satus: " + std::to_string(_configuration.Status) + " " + Node()->Name());
}

void FoldPlateAttachmentBehavior::WarnMalformed(const char* what) const {
  Log::Warning("FoldPlateAttachmentBehavior '" + Node()->Path() + "': set-up " + ToString(_configuration.Setup) + " " +
               what);
}

// Once the main plate is folded the attachment turns about the line set for that, or about
// the dynamic plate's own fold line.
FoldLineBehaviour* FoldPlateAttachmentBehavior::LineToTurnAboutWith(FoldPlateController& dynamicSource) const {
  return FoldLineForRotateWithDynamicPlate ? FoldLineForRotateWithDynamicPlate.Get() : dynamicSource.FoldLine.Get();
}

void FoldPlateAttachmentBehavior::BindHinges() {
  Ref<FoldLineBehaviour> mainLine(LineAt(_configuration.MainLine));
  Ref<FoldLineBehaviour> dynamicLine(LineAt(_configuration.DynamicLine));
  // The pivot moves before the dynamic line is checked, so an attachment without one still rides
  // the main plate.
  if (mainLine) _rig.MovePivoterUnder(mainLine->SourceFoldPlate.Get());
  if (!dynamicLine) {
    WarnMalformed("has no dynamic source line; nothing bound");
    return;
  }
  Ref<FoldPlateController> dynamicSource = dynamicLine->SourceFoldPlate;
  if (_configuration.Setup == LineSetup::FourHinges) {
    Listen(dynamicSource.Get(), [this, dynamicSource, dynamicLine](bool isFold) {
      Turn(isFold, dynamicSource.Get(), dynamicLine.Get());
    });
    return;
  }
  Listen(dynamicSource.Get(), [this, mainLine, dynamicSource, dynamicLine](bool isFold) {
    FoldPlateController* mainSource = mainLine ? mainLine->SourceFoldPlate.Get() : nullptr;
    FoldPlateController* dynamic = dynamicSource.Get();
    if (!dynamic) return;
    // Chosen at the moment of the signal. With the main plate Folded or Folding, the turn goes
    // about the replacement line; with it Unfolded, Unfolding or missing, about the dynamic hinge.
    Turn(isFold, dynamic, IsFoldingOrFolded(mainSource) ? LineToTurnAboutWith(*dynamic) : dynamicLine.Get());
  });
}

void FoldPlateAttachmentBehavior::BindHandedOverLine() {
  FoldLineBehaviour* first = LineAt(0);
  Ref<FoldPlateController> mainSource = first ? first->ShowWith : Ref<FoldPlateController>();
  Ref<FoldPlateController> dynamicSource = first ? first->HideWith : Ref<FoldPlateController>();
  if (!mainSource || !dynamicSource) {
    WarnMalformed("needs both plates on its first line; nothing bound");
    return;
  }
  _rig.MovePivoterUnder(mainSource.Get());
  Listen(dynamicSource.Get(), [this, mainSource, dynamicSource](bool isFold) {
    FoldPlateController* dynamic = dynamicSource.Get();
    if (!dynamic) return;
    // The condition holds back unfold signals as well as fold signals: with the option set,
    // neither turns the attachment while the main plate is flat.
    if (OnlyCanFoldWhenMainFolded && !IsFoldingOrFolded(mainSource.Get())) return;
    Log::Info(std::string(isFold ? "3- Folding By Dynamic Source " : "3- Unfolding By Dynamic Source ") +
              dynamic->Node()->Name() + " " + Node()->Name());
    Turn(isFold, dynamic, LineToTurnAboutWith(*dynamic));
  });
}

void FoldPlateAttachmentBehavior::BindHingeCoveredByPlate() {
  Ref<FoldLineBehaviour> line(LineAt(0));
  // The pivot needs no move here: OnFirstFrame has already asked for it to go under this same
  // plate.
  Ref<FoldPlateController> mainSource = MainFoldPlateControl;
  Ref<FoldPlateController> dynamicSource = line ? line->HideWith : Ref<FoldPlateController>();
  if (!mainSource || !dynamicSource) {
    // When both plates are missing, only the first is reported.
    WarnMalformed(!mainSource ? "needs MainFoldPlateControl; nothing bound"
                              : "needs a hide-with plate on its first line; nothing bound");
    return;
  }
  Listen(dynamicSource.Get(), [this, line, mainSource, dynamicSource](bool isFold) {
    FoldPlateController* dynamic = dynamicSource.Get();
    // A main plate that is still Unfolding counts as flat, so the turn is allowed before it has
    // come to rest.
    if (!dynamic || !IsFlat(mainSource.Get())) return;
    Log::Info(std::string(isFold ? "5- Folding By Dynamic Source " : "5- Unfolding By Dynamic Source ") +
              dynamic->Node()->Name() + " " + Node()->Name());
    Turn(isFold, dynamic, line.Get());
  });
}

void FoldPlateAttachmentBehavior::BindHingeBesideHandedOverLine() {
  Ref<FoldLineBehaviour> mainLine(LineAt(_configuration.MainLine));
  Ref<FoldLineBehaviour> dynamicLine(LineAt(_configuration.DynamicLine));
  if (!mainLine || !dynamicLine) {
    WarnMalformed("needs a dynamic line and a main line; nothing bound");
    return;
  }
  Ref<FoldPlateController> mainShowWith = mainLine->ShowWith;
  Ref<FoldPlateController> dynamicSource = dynamicLine->SourceFoldPlate;
  _rig.MovePivoterUnder(mainShowWith.Get());
  Listen(dynamicSource.Get(), [this, mainShowWith, dynamicSource, dynamicLine](bool isFold) {
    // Also stops the turn when the main line has no show-with plate, because a null plate is not
    // flat; the pivot is not moved in that case either.
    if (!IsFlat(mainShowWith.Get())) return;
    Turn(isFold, dynamicSource.Get(), dynamicLine.Get());
  });
}

void FoldPlateAttachmentBehavior::Turn(bool isFold, FoldPlateController* controller, FoldLineBehaviour* line) {
  if (isFold)
    FoldingByFoldLine(controller, line, false);
  else
    UnfoldingByFoldLine(controller, line, false);
}

// Either lets the attachment ride the folding plate or turns it about the line. With no carrier,
// or with the folding plate as carrier, the pivot goes under that plate's body and no turn starts.
// Otherwise the carrier is a different plate, and the attachment is turned on it. The carrier test
// comes before the line test, so a plate without a fold line can still pick the attachment up.
void FoldPlateAttachmentBehavior::FoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLineBehaviour,
                                                    bool /*isCallFromMain*/) {
  if (!controller) return;
  FoldPlateController* carrier = _rig.Carrier();
  if (!carrier || carrier == controller) {
    _rig.MovePivoterUnder(controller);
    return;
  }
  // A plate without a fold line gives nothing to turn about.
  if (!foldLineBehaviour) return;
  SceneNode* line = foldLineBehaviour->Node();
  Log::Info("---> Start Fold Attachment");
  const bool isNormal = AttachmentRig::IsNormal(carrier->State);
  if (isNormal) {
    // On a flat carrier the pivot takes the local height of the folding plate's body; on a folding
    // or folded carrier its height is left alone.
    if (SceneNode* body = controller->BodyTransform.Get()) _rig.SetPivoterLocalY(body->LocalPosition().y);
  }
  float angle = CalculateAngleForFold(*line, isNormal);
  _rig.KillTurn();
  // Uses the plate's own FoldDuration, so the attachment turns for as long as that setting gives
  // the plate.
  DoRotateAround(line, angle, controller->FoldDuration);
  Log::Info("<--- End Fold Attachment");
}

// Turns the attachment back, unless it rides the unfolding plate itself, in which case it starts
// no turn of its own.
void FoldPlateAttachmentBehavior::UnfoldingByFoldLine(FoldPlateController* controller,
                                                      FoldLineBehaviour* foldLineBehaviour, bool /*isCallFromMain*/) {
  if (!controller || !foldLineBehaviour) return;
  FoldPlateController* carrier = _rig.Carrier();
  // Without a carrier nothing has ever turned it, so there is nothing to turn back.
  if (!carrier || carrier == controller) return;
  SceneNode* line = foldLineBehaviour->Node();
  Log::Info("---> Start Unfold Attachment");
  const bool isNormal = AttachmentRig::IsNormal(carrier->State);
  // The height is reset at once only on a folding or folded carrier. On a flat one it is held
  // until the turn ends: a pivot raised to 0.02 by the fold stays at 0.02 during the unfold, and
  // the completion below then sets it to 0.
  if (!isNormal) _rig.SetPivoterLocalY(0);
  float angle = CalculateAngleForUnfold(*line, isNormal);
  _rig.KillTurn();
  Log::Info("-- DoRotate Around: " + G::Text(angle));
  _rig.DoRotateAround(line, angle, controller->FoldDuration, [this] { _rig.SetPivoterLocalY(0); });
  Log::Info("<--- End Unfold Attachment");
}

// Folds about the plate's own fold line. The line may be missing: the plate can still pick the
// attachment up, but no turn starts.
void FoldPlateAttachmentBehavior::FoldingByFoldLinePlate(FoldPlateController* controller) {
  if (controller) FoldingByFoldLine(controller, controller->FoldLine.Get(), false);
}

// Unlike the fold above, this does nothing at all when the plate has no fold line.
void FoldPlateAttachmentBehavior::UnfoldingByFoldLinePlate(FoldPlateController* controller) {
  if (controller) UnfoldingByFoldLine(controller, controller->FoldLine.Get(), false);
}

TweenHandle FoldPlateAttachmentBehavior::DoRotateAround(SceneNode* target, float endValue, float duration) {
  Log::Info("-- DoRotate Around: " + G::Text(endValue));
  // No completion is passed, so the height set for a fold remains after the turn ends.
  return _rig.DoRotateAround(target, endValue, duration, nullptr);
}

// Gathers the poses of the attachment and the line for TurnAngle, which gives the angle. The
// direction found here goes only into the log, so changing it does not change the turn.
float FoldPlateAttachmentBehavior::CalculateAngle(const SceneNode& line, bool isFold, bool isNormal) const {
  SceneNode* self = _rig.Transform();
  const Vec3 ownEuler = self ? self->LocalEuler() : Vec3(0);
  const FoldDirection d = G::GetDirectionFold(line);
  const std::string dir = G::Text(ToVector(d));
  if (isFold) {
    Log::Info(" Fold check Angle: " + G::Text(ownEuler) + " ___ Dir: " + dir + " ___ " + G::Text(isNormal));
    Log::Info("Check tranform fold line angle: " + G::Text(line.LocalEuler()));
  } else {
    Log::Info(" Unfold check Angle: " + G::Text(ownEuler) + " ___ Dir: " + dir + " ___ Is Normal: " + G::Text(isNormal));
  }
  TurnQuery q;
  q.IsFold = isFold;
  q.IsNormal = isNormal;
  // The current rotation goes in beside the one at rest, so the angle can be measured from
  // wherever a stopped turn left the attachment. A missing node counts as unrotated.
  q.AttachmentLocalRotation = self ? self->LocalRotation() : Quat(1, 0, 0, 0);
  q.RestLocalRotation = _rig.RestLocalRotation();
  // This is the same up vector the rig turns about, so the sign of the angle and the sense of the
  // turn refer to one axis. The line's position and Euler angle below are relative to its parent
  // instead.
  q.AxisWorld = line.Up();
  q.LineLocalEulerY = line.LocalEuler().y;
  q.LineLocalPosition = line.LocalPosition();
  float a = G::TurnAngle(q);
  Log::Info(std::string(isFold ? " Fold Angle: " : " Unfold Angle: ") + G::Text(a));
  return a;
}

float FoldPlateAttachmentBehavior::CalculateAngleForFold(const SceneNode& line, bool isNormal) const {
  return CalculateAngle(line, true, isNormal);
}

float FoldPlateAttachmentBehavior::CalculateAngleForUnfold(const SceneNode& line, bool isNormal) const {
  return CalculateAngle(line, false, isNormal);
}

void FoldPlateAttachmentBehavior::RaycastHit() {
  // The carrier is looked up at each tap, so after the pivot has moved, a tap toggles the new
  // plate. Without a carrier a tap does nothing.
  if (FoldPlateController* carrier = _rig.Carrier()) carrier->ToggleViaGroupController();
}

}  // namespace crease
