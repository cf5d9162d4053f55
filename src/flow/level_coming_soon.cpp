#include "flow/level_coming_soon.h"

#include "data/config_game.h"
#include "flow/main_controller.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"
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
  MainController* root = GetMainController();
  if (AnalyticController* analytics = root ? root->AnalyticController.Get() : nullptr)
    analytics->LogEvent(ANALYTIC_EVENT::CROSS_SNAP_SHOW, "cross_snap_position",
                        std::optional<std::string>("level_comingsoon"));
  // HOOK(cross promotion): listen to the pager's click signal and report it with the
  // analytics controller's LogCrossSnapClick(package name).
}

CREASE_REGISTER_COMPONENT(LevelComingSoon)

}  // namespace crease
