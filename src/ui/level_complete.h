#pragma once
// The level-complete banner: the level name and the word "complete" slide in from both sides
// over a flashing backdrop.
#include "data/base_controller.h"

namespace crease {

class Text;

class LevelComplete : public BaseController {
  CREASE_COMPONENT(LevelComplete)
 public:
  Ref<Text> LevelNameText;
  Ref<Text> CompleteText;

  void Reflect(Reflector& r) override;
  void Show(int levelId);
  void Hide();
};

}  // namespace crease
