/*
 * Decides which plate an attachment rides on and turns it when a neighbouring plate folds. On the
 * first frame it collects the plates under its origin, sorts its fold lines by their plate
 * references, and subscribes to the fold signals of each usable line's source plate. When such a
 * signal fires, the handler checks the other plate's state, takes an anchor for the line, works
 * out the remaining angle and hands the turn to the rig. The rig owns the pivot and the running
 * turn, and the anchors are shared by folding and unfolding.
 */
#include "puzzle/attachment_behavior.h"

#include <string>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_node.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

void AttachmentBehavior::Reflect(Reflector& r) {
  CREASE_FIELDS(r, FoldPlateSetParent, InverseRotateFold, InverseRotateUnfold, NotUseForNormal,
                NotUseForFolded, FoldLines);
}

void AttachmentBehavior::OnCreate() {
  _rig.CreateAttachment(*this, _foldPlateGroupController, FoldLines, [this] { RaycastHit(); });
  _normalAnchors.clear();
  _foldedAnchors.clear();
}

// The order matters: binding lines looks up the contained plates, so they must be collected first.
// A parent set by the level is applied before either step and is not replaced later.
void AttachmentBehavior::OnFirstFrame() {
  if (FoldPlateController* parent = FoldPlateSetParent.Get()) _rig.MovePivoterUnder(parent);
  FindContainedPlates();
  HandleLogicFoldByFoldLine();
}

// Only the attachment's origin is tested, not its whole shape, and a point exactly on a box face
// counts as outside. The result keeps the group's plate order, which OtherPlate and the last
// fallback of HandleLogicFoldByFoldLine depend on.
void AttachmentBehavior::FindContainedPlates() {
  _foldPlateContains.clear();
  FoldPlateGroupController* group = _foldPlateGroupController.Get();
  SceneNode* self = _rig.Transform();
  if (!group || !self) return;
  Vec3 origin = self->Position();
  for (const Ref<FoldPlateController>& ref : group->ListAllFoldPlate) {
    FoldPlateController* plate = ref.Get();
    if (!plate) continue;
    BoxCollider* box = plate->Node()->GetComponentInChildren<BoxCollider>();
    if (box && AttachmentGeometry::IsPointInsideBox(*box, origin)) _foldPlateContains.emplace_back(plate);
  }
}

// With plates A and B contained, source A gives B and source B gives A. With A alone, source A
// gives null and the line is left unbound.
FoldPlateController* AttachmentBehavior::OtherPlate(const FoldPlateController* source) const {
  for (const Ref<FoldPlateController>& ref : _foldPlateContains)
    if (FoldPlateController* p = ref.Get(); p && p != source) return p;
  return nullptr;
}

// Sorts each line by which of its source, HideWith and ShowWith references are set. The first line
// that can name a parent settles it, since later ones find FoldPlateSetParent filled; lines of the
// folded picture are bound without choosing a parent.
void AttachmentBehavior::HandleLogicFoldByFoldLine() {
  for (const Ref<FoldLineBehaviour>& lineRef : FoldLines) {
    FoldLineBehaviour* line = lineRef.Get();
    if (!line) continue;
    FoldPlateController* source = line->SourceFoldPlate.Get();
    const bool hide = static_cast<bool>(line->HideWith), show = static_cast<bool>(line->ShowWith);
    if (source && hide && !show) {
      // A line of the unfolded picture: followed while the plate under the attachment is flat.
      FoldPlateController* other = OtherPlate(source);
      if (!other) {
        Log::Info("Other Fold Plate NULL");
        continue;
      }
      if (!FoldPlateSetParent) {
        FoldPlateSetParent = other;
        _rig.MovePivoterUnder(other);
      }
      BindLine(source, line, other, true);
    } else if (source && hide && show) {
      // A line of the folded picture: followed while the plate under the attachment is folded.
      FoldPlateController* other = OtherPlate(source);
      if (!other) {
        Log::Info("Other Fold Plate NULL");
        continue;
      }
      // The parent is left alone here; if no other line supplies one, the fallback after the loop
      // does.
      BindLine(source, line, other, false);
    } else if (!source && hide && show && !FoldPlateSetParent) {
      FoldPlateSetParent = line->ShowWith;
      _rig.MovePivoterUnder(line->ShowWith.Get());
    }
  }
  // No line named a parent, so the first contained plate carries the attachment. With no contained
  // plate either, the pivot stays where it is.
  if (!FoldPlateSetParent && !_foldPlateContains.empty()) {
    FoldPlateSetParent = _foldPlateContains.front();
    _rig.MovePivoterUnder(FoldPlateSetParent.Get());
  }
}

void AttachmentBehavior::BindLine(FoldPlateController* source, FoldLineBehaviour* line, FoldPlateController* other,
                                  bool whenOtherFlat) {
  // The listeners hold references instead of raw pointers and resolve them when the signal fires,
  // so a plate or line that is gone by then makes the handler do nothing.
  Ref<FoldPlateController> src(source), oth(other);
  Ref<FoldLineBehaviour> ln(line);
  // The other plate's state is read when the signal fires, not now.
  auto applies = [oth, whenOtherFlat] {
    FoldPlateController* o = oth.Get();
    return o && AttachmentRig::IsNormal(o->State) == whenOtherFlat;
  };
  source->OnFolding.AddListener(
      [this, src, ln, applies] {
        if (applies()) FoldingByFoldLine(src.Get(), ln.Get());
      },
      this);
  source->OnUnfolding.AddListener(
      [this, src, ln, applies] {
        if (applies()) UnfoldingByFoldLine(src.Get(), ln.Get());
      },
      this);
}

void AttachmentBehavior::FoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLine) {
  if (!controller || !foldLine) return;
  FoldPlateController* carrier = _rig.Carrier();
  // The attachment already moves with the body it hangs under, so a turn of its own would be added
  // on top of the plate's fold.
  if (!carrier || carrier == controller) {
    _rig.MovePivoterUnder(controller);
    return;
  }
  const bool isNormal = AttachmentRig::IsNormal(carrier->State);
  if (isNormal) {
    // Lift the attachment to the height the folding plate has just taken.
    if (SceneNode* body = controller->BodyTransform.Get()) _rig.SetPivoterLocalY(body->LocalPosition().y);
  }
  // The folded flag is the inverse of isNormal, so each situation of the carrier has its own
  // anchor for the same plate.
  SceneNode* anchor = GetAnchorTransform(controller, *foldLine->Node(), !isNormal);
  // The angle is measured from the present rotation, so an interrupted turn gets only the rest: an
  // attachment stopped at 60 of 180 degrees is turned by another 120.
  float angle = CalculateAngleForFold(*anchor, isNormal);
  _rig.KillTurn();
  DoRotateAround(anchor, angle, controller->FoldDuration);
}

void AttachmentBehavior::UnfoldingByFoldLine(FoldPlateController* controller, FoldLineBehaviour* foldLine) {
  if (!controller || !foldLine) return;
  FoldPlateController* carrier = _rig.Carrier();
  // Without a carrier nothing has ever turned it, so there is nothing to turn back.
  if (!carrier || carrier == controller) return;
  const bool isNormal = AttachmentRig::IsNormal(carrier->State);
  // With a folded carrier the height is dropped before the turn. With a flat one the height taken
  // while folding is kept during the turn and reset when it completes, as the callback below does.
  if (!isNormal) _rig.SetPivoterLocalY(0);
  SceneNode* anchor = GetAnchorTransform(controller, *foldLine->Node(), !isNormal);
  float angle = CalculateAngleForUnfold(*anchor, isNormal);
  _rig.KillTurn();
  _rig.DoRotateAround(anchor, angle, controller->FoldDuration, [this] { _rig.SetPivoterLocalY(0); });
}

TweenHandle AttachmentBehavior::DoRotateAround(SceneNode* target, float endValue, float duration) {
  return _rig.DoRotateAround(target, endValue, duration, nullptr);
}

AttachmentInversion AttachmentBehavior::Inversion() const {
  return {InverseRotateFold, InverseRotateUnfold, NotUseForNormal, NotUseForFolded};
}

// The line data comes from the anchor, whose local position tells on which side of the attachment
// the line runs. For example, a fold from rest in the normal situation, with heading 90 and z =
// -0.5, starts at 180 and becomes -180 for the negative side; InverseRotateFold makes it 180 again
// unless NotUseForNormal is set.
float AttachmentBehavior::CalculateAngle(const SceneNode& anchor, bool isFold, bool isNormal) const {
  TurnQuery q;
  q.IsFold = isFold;
  q.IsNormal = isNormal;
  q.AttachmentLocalRotation = _rig.Transform() ? _rig.Transform()->LocalRotation() : Quat(1, 0, 0, 0);
  q.RestLocalRotation = _rig.RestLocalRotation();
  q.AxisWorld = anchor.Up();
  q.LineLocalEulerY = anchor.LocalEuler().y;
  q.LineLocalPosition = anchor.LocalPosition();
  return AttachmentGeometry::ApplyInversion(AttachmentGeometry::TurnAngle(q), isFold, isNormal, Inversion());
}

float AttachmentBehavior::CalculateAngleForFold(const SceneNode& anchor, bool isNormal) const {
  return CalculateAngle(anchor, true, isNormal);
}

float AttachmentBehavior::CalculateAngleForUnfold(const SceneNode& anchor, bool isNormal) const {
  return CalculateAngle(anchor, false, isNormal);
}

SceneNode* AttachmentBehavior::FindAnchor(const FoldPlateController* plate, bool isFolded) const {
  const AnchorMap& map = isFolded ? _foldedAnchors : _normalAnchors;
  for (auto& [key, anchor] : map)
    if (key.Get() == plate) return anchor.Get();
  return nullptr;
}

// Anchors are keyed by plate and situation, not by line. The line node is read only when an anchor
// is made, so a second line of the same plate in the same situation gets the first line's anchor.
SceneNode* AttachmentBehavior::GetAnchorTransform(FoldPlateController* controller, const SceneNode& foldLineNode,
                                                  bool isFolded) {
  AnchorMap& map = isFolded ? _foldedAnchors : _normalAnchors;
  for (auto& [key, anchor] : map) {
    if (key.Get() != controller) continue;
    // Anchors are kept for good; one that level code destroyed is made again from this line.
    if (!anchor) anchor = CreateAnchorPoint(foldLineNode);
    return anchor.Get();
  }
  SceneNode* anchor = CreateAnchorPoint(foldLineNode);
  map.emplace_back(controller, anchor);
  return anchor;
}

// The anchor is a child of the attachment and takes over the line's local pose, which is why lines
// must share that parent. Height is flattened, so (0.5, 0.02, -1) becomes (0.5, 0, -1). A turn
// about the anchor's own axis leaves that axis in place, so unfolding can use it again.
SceneNode* AttachmentBehavior::CreateAnchorPoint(const SceneNode& foldLineNode) {
  SceneNode* anchor = _rig.Transform()->CreateChild("PointAnchor_" + std::to_string(indexAnchor));
  ++indexAnchor;
  Vec3 p = foldLineNode.LocalPosition();
  anchor->SetLocalPosition({p.x, 0, p.z});
  anchor->SetLocalRotation(foldLineNode.LocalRotation());
  anchor->SetLocalScale(Vec3(1));
  return anchor;
}

void AttachmentBehavior::RaycastHit() {
  // Without a carrier the tap is dropped.
  if (FoldPlateController* carrier = _rig.Carrier()) carrier->ToggleViaGroupController();
}

}  // namespace crease
