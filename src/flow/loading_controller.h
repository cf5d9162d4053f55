#pragma once
// The loading scene: a progress bar while the game scene loads in the background; the game
// scene replaces it only once the remote configuration has settled, however long that takes.
#include <memory>
#include <string>

#include "data/base_controller.h"

namespace crease {

class Text;
class Slider;
class AsyncSceneLoad;

class LoadingController : public BaseController {
  CREASE_COMPONENT(LoadingController)
 public:
  static constexpr const char* kGameScene = "Game";
  /// Seconds per step of the bar.
  static constexpr float kStepSeconds = 0.1f;
  /// The loader's progress while activation is held back.
  static constexpr float kHeldProgress = 0.9f;

  Ref<Text> loadingText;
  Ref<Slider> sliderBar;

  void Reflect(Reflector& r) override;

  /// The bar's fraction for a loader progress: progress / 0.9, within 0 .. 1.
  static float BarValue(float progress);
  /// The label for a bar fraction: whole percent and "%".
  static std::string PercentLabel(float value);

 protected:
  void OnFirstFrame() override;

 private:
  Routine LoadGameScene();
  bool IsRemoteConfigSettled() const;
};

}  // namespace crease
