#pragma once
// A hand that traces a path through screen points, back to front and round again, for ever.
#include <vector>

#include "data/base_controller.h"

namespace crease {

class TutorialHand : public BaseController {
  CREASE_COMPONENT(TutorialHand)
 public:
  Ref<SceneNode> Hand;

  void Reflect(Reflector& r) override;
  /// Needs at least one point; with none the hand only shows where it is.
  void ShowTutorial(const std::vector<Vec2>& points);
  void Hide();
};

}  // namespace crease
