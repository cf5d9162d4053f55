#include "flow/level_coming_soon.h"

#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"

namespace crease {

void LevelComingSoon::Reflect(Reflector& r) { r("CrossSnapAd", CrossSnapAd); }

void LevelComingSoon::OnFirstFrame() {
  BaseController::OnFirstFrame();
  Log::Info(std::string("Enable Cross Ad Snap: ") + (ConfigGame::EnableCrossAdSnap ? "True" : "False"));
  SceneNode* pager = CrossSnapAd.Get();
  if (!ConfigGame::EnableCrossAdSnap) {
    if (pager) pager->SetActive(false);
    return;
  }
  Log::Info("List Cross Ad Snap: " + std::to_string(ConfigGame::ListItemCrossAdSnap.size()));
  if (pager) pager->SetActive(true);
  // HOOK(cross promotion): the pager's CrossSnapAdController Show(ConfigGame::ListItemCrossAdSnap).
  // HOOK(analytics): report "cross_snap_show" with "cross_snap_position" = "level_comingsoon";
  // listen to the pager's click signal and report the snap-card click with its package name.
}

CREASE_REGISTER_COMPONENT(LevelComingSoon)

}  // namespace crease
