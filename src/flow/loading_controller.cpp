#include "flow/loading_controller.h"

#include <algorithm>
#include <cmath>

#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace crease {

void LoadingController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, loadingText, sliderBar);
}

float LoadingController::BarValue(float progress) { return std::clamp(progress / kHeldProgress, 0.0f, 1.0f); }

std::string LoadingController::PercentLabel(float value) {
  // Whole percent rounded half away from zero, as the number format of the label does.
  return std::to_string(static_cast<long>(std::lround(value * 100.0f))) + "%";
}

void LoadingController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  if (Slider* slider = sliderBar.Get()) slider->Node()->SetActive(true);
  if (Text* text = loadingText.Get()) text->Content = "Loading...";
  StartRoutine(LoadGameScene());
  GameInfo::TimeLoadingStart = Clock::Now(&GetWorld());
}

bool LoadingController::IsRemoteConfigSettled() const {
  ApplicationRoot* root = GetMainController();
  if (!root) return false;
  const auto* remote = root->RemoteConfigController.Get();
  return remote && remote->IsLoaded();
}

Routine LoadingController::LoadGameScene() {
  SceneLoader* loader = GetWorld().GetService<SceneLoader>();
  std::shared_ptr<AsyncSceneLoad> load = loader ? loader->LoadSceneAsync(kGameScene) : nullptr;
  if (!load) {
    Log::Error(std::string("Loading: the scene '") + kGameScene + "' cannot be loaded");
    co_return;
  }
  load->AllowSceneActivation = false;
  while (!load->IsDone() && !load->Failed()) {
    // The progress as this pass reads it decides both what the bar shows and whether the
    // game may replace the loading screen: the game comes only after a pass whose bar has
    // filled to 100 %, never while the bar still shows less.
    const float progress = load->Progress();
    const float value = BarValue(progress);
    if (Slider* slider = sliderBar.Get()) {
      // The label follows the bar as it moves, so no frame shows one figure and the other.
      Ref<Slider> bar(slider);
      Ref<Text> label(loadingText.Get());
      Tweens()
          .Float(slider->Value(), value, kStepSeconds,
                 [bar, label](float v) {
                   if (Slider* s = bar.Get()) s->SetValue(v);
                   if (Text* t = label.Get()) t->Content = PercentLabel(v);
                 })
          .SetTarget(slider);
      if (Text* text = loadingText.Get()) text->Content = PercentLabel(slider->Value());
    } else if (Text* text = loadingText.Get()) {
      text->Content = PercentLabel(value);
    }
    co_await WaitSeconds(kStepSeconds);
    if (Slider* slider = sliderBar.Get()) slider->SetValue(value);
    if (Text* text = loadingText.Get()) text->Content = PercentLabel(value);
    if (progress >= kHeldProgress && IsRemoteConfigSettled()) load->AllowSceneActivation = true;
    co_await WaitFrame();
  }
}

}  // namespace crease
