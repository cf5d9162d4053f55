/*
 * Starts a coroutine on the first frame that requests the loading scene and waits until that load
 * is done or has failed.
 */
#include "flow/boot_controller.h"

#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace crease {

void BootController::OnFirstFrame() { StartRoutine(LoadLoadingScene()); }

Routine BootController::LoadLoadingScene() {
  co_await WaitEndOfFrame();
  SceneLoader* loader = GetWorld().GetService<SceneLoader>();
  // A missing loader service also gives null, so the single check below covers both cases.
  std::shared_ptr<AsyncSceneLoad> load = loader ? loader->LoadSceneAsync(kLoadingScene) : nullptr;
  if (!load) {
    Log::Error(std::string("Boot: the scene '") + kLoadingScene + "' cannot be loaded");
    co_return;
  }
  while (!load->IsDone() && !load->Failed()) co_await WaitFrame();
}

}  // namespace crease
