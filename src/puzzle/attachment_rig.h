#pragma once
// What both kinds of attachment share: the pivot node they hang from, the carrier plate found
// through it, and the one turn about a fold line that may run at a time.
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/scene_node.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_plate_state.h"

namespace crease {

class Component;
class FoldLineBehaviour;
class FoldPlateController;
class FoldPlateGroupController;

class AttachmentRig {
 public:
  /// Name of the pivot node made for every attachment.
  static constexpr const char* kPivoterName = "PivoterAttachment";

  /// Normal situation: the carrier lies flat or is on its way back (Unfolded, Unfolding).
  static bool IsNormal(FoldPlateState carrierState) {
    return carrierState == FoldPlateState::Unfolded || carrierState == FoldPlateState::Unfolding;
  }
  static bool IsFoldingOrFolded(FoldPlateState s) { return !IsNormal(s); }

  /// Puts a pivot node where the attachment is: under the attachment's current parent (or
  /// as a root of its scene), identity world rotation, unit local scale, at the attachment's
  /// world position and in its place among its siblings; then hangs the attachment under it
  /// keeping its world pose. `owner` is the attachment component; the rig lives inside it.
  void Create(Component& owner);
  /// What both kinds of attachment do when created: find the plate group above (inactive
  /// ones too) into `group`, route a tap on the attachment's own pointer trigger to `onTap`,
  /// add the fold lines among its children to `foldLines`, then make the rig (Create).
  void CreateAttachment(Component& owner, Ref<FoldPlateGroupController>& group,
                        std::vector<Ref<FoldLineBehaviour>>& foldLines, std::function<void()> onTap);

  SceneNode* Transform() const { return _transform.Get(); }
  /// The attachment's rotation under the pivot when the rig was made: its pose at rest. Only
  /// turns change it afterwards, and every turn is measured towards it or half a turn from it.
  Quat RestLocalRotation() const { return _restLocalRotation; }
  SceneNode* Pivoter() const { return _parentPivoter.Get(); }

  /// The nearest plate on the attachment's node or above it, looked up afresh each time.
  FoldPlateController* Carrier() const;
  /// Moves the pivot under the plate's turning body, keeping the pivot's world pose.
  void MovePivoterUnder(FoldPlateController* plate);
  /// Sets the pivot's local height, keeping its local x and z.
  void SetPivoterLocalY(float y);

  /// Starts a turn of `endValue` degrees about the axis through `target`'s world position
  /// along `target`'s up, over `duration` seconds with an out-quint ease, as a float tween
  /// from 0 whose every update turns the attachment by the change since the last one. A
  /// running turn is killed first, where it stands. `onComplete` runs only when the turn
  /// ends on its own.
  TweenHandle DoRotateAround(SceneNode* target, float endValue, float duration, std::function<void()> onComplete);
  /// Stops the running turn where it stands; its completion does not run.
  void KillTurn();
  bool IsTurning() const { return _tweenRotateAround.IsActive(); }

 private:
  void RotateAroundPrc(float value);

  Component* _owner = nullptr;
  Ref<SceneNode> _transform;
  Ref<SceneNode> _parentPivoter;
  Quat _restLocalRotation{1, 0, 0, 0};
  TweenHandle _tweenRotateAround;
  Ref<SceneNode> _turnTarget;
  std::function<void()> _onTurnComplete;
  // The tween value the running turn applied last.
  float prevVal = 0;
};

}  // namespace crease
