/*
 * Sets up the card pager once, on the first frame. With the feature switched off the pager is
 * hidden and nothing else happens; otherwise it is filled from the configured list, the showing is
 * reported and card clicks are forwarded to analytics.
 */
#include "flow/level_coming_soon.h"

#include "data/config_game.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"
#include "services/cross_snap_ad_controller.h"

namespace crease {

void LevelComingSoon::Reflect(Reflector& r) { r("CrossSnapAd", CrossSnapAd); }

void LevelComingSoon::OnFirstFrame() {
  BaseController::OnFirstFrame();
  Log::Info(std::string("Enable Cross Ad Snap: ") + (ConfigGame::EnableCrossAdSnap ? "True" : "False"));
  CrossSnapAdController* pager = CrossSnapAd.Get();
  if (!ConfigGame::EnableCrossAdSnap) {
    if (pager) pager->Node()->SetActive(false);
    return;
  }
  Log::Info("List Cross Ad Snap: " + std::to_string(ConfigGame::ListItemCrossAdSnap.size()));
  ApplicationRoot* root = GetMainController();
  AnalyticController* analytics = root ? root->AnalyticController.Get() : nullptr;
  if (pager) {
    pager->Node()->SetActive(true);
    pager->Show(ConfigGame::ListItemCrossAdSnap);
  }
  // The show event does not depend on the pager: it is sent even when none is set.
  if (analytics)
    analytics->LogEvent(ANALYTIC_EVENT::CROSS_SNAP_SHOW, "cross_snap_position",
                        std::optional<std::string>("level_comingsoon"));
  if (pager) {
    World* world = &GetWorld();
    // The listener captures the world and looks the root up at each click, so a root that is gone
    // by then means no report, not a stale pointer.
    pager->ClickCallback.AddListener(
        [world](const std::string& package) {
          ApplicationRoot* main = BaseController::GetMainController(*world);
          if (AnalyticController* a = main ? main->AnalyticController.Get() : nullptr) a->LogCrossSnapClick(package);
        },
        this);
  }
}

}  // namespace crease
