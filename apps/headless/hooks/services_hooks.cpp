// The driver's view of the outside services: the analytics events sent and the simulated ad
// network that the `ad` command acts on as a player would.
#include "common/app.h"
#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/ports/ad_network.h"
#include "platform/ports/analytics_service.h"
#include "platform/scene/world.h"

namespace crease {

void FillServicesHooks(DriverHooks& hooks) {
  hooks.TakeEvents = [](App& app) {
    Json events = Json::array();
    auto* recorder = dynamic_cast<RecordingAnalyticsService*>(app.GetWorld().GetService<AnalyticsService>());
    if (!recorder) return events;
    for (const auto& event : recorder->Take()) events.push_back(event.ToJson());
    return events;
  };
  hooks.AdAction = [](App& app, const std::string& action) {
    auto* network = dynamic_cast<SimulatedAdNetwork*>(app.GetWorld().GetService<AdNetwork>());
    if (!network) return HookAnswer::Failure("the ad network of this run is not the simulated one");
    if (action == "fail_next_load") {
      network->FailNextLoad();
      return HookAnswer::Success();
    }
    const bool done = action == "finish" ? network->Finish() : network->Close();
    if (!done) return HookAnswer::Failure("no ad is on screen");
    return HookAnswer::Success();
  };
}

}  // namespace crease
