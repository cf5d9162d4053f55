#pragma once
#include "platform/scene/component.h"

namespace crease {

class FoldPlateGroupController;

/// Marks the root node of a puzzle of the stand-alone puzzle scene; the same node carries the
/// puzzle's FoldPlateGroupController.
class PuzzleObject : public Component {
  CREASE_COMPONENT(PuzzleObject)
 public:
  /// Kept for puzzle templates that set it; nothing reads it.
  float MultiScoreSize = 1;

  /// Activates the puzzle's node.
  void Init();
  /// The group on the puzzle's node, or null.
  FoldPlateGroupController* Group() const;

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override { Init(); }
};

}  // namespace crease
