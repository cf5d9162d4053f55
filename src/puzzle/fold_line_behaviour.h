#pragma once
#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace crease {

class FoldPlateController;
class MeshRenderer;

/// The visible line along a plate's hinge. It shows only while folding that plate is
/// possible and sensible, following the fold starts of up to three plates.
class FoldLineBehaviour : public Component {
  CREASE_COMPONENT(FoldLineBehaviour)
 public:
  /// Thickness of every fold line along its own z axis, in world units.
  static constexpr float kThickness = 0.0015f;

  /// The plate whose hinge this line marks; optional.
  Ref<FoldPlateController> SourceFoldPlate;
  /// Another plate whose fold hides the line; optional.
  Ref<FoldPlateController> HideWith;
  /// Another plate whose fold reveals the line; optional.
  Ref<FoldPlateController> ShowWith;
  /// The line's own renderer, taken from its node when created.
  Ref<MeshRenderer> SbjRenderer;

  void Show();
  void Hide();
  /// The renderer is on (false without one).
  bool IsVisible() const;

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void FixThickness();
  void OnShowWithFolding();
};

}  // namespace crease
