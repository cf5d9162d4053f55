#pragma once
// An application root with the ad policy, its adapter and the analytics controller as
// children, over simulated services: an ad network, an analytics recorder, the operating
// system and a manual wall clock that moves only when a test moves it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/ports/ad_network.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/clock.h"
#include "platform/ports/os.h"
#include "platform/ports/services_client.h"
#include "platform/scene/world.h"
#include "support/game_state.h"
#include "platform/store/preference_store.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "services/applovin_controller.h"

namespace crease {

/// Lines of the capture that contain `text`.
inline size_t LinesContaining(const ScopedLogCapture& log, const std::string& text) {
  size_t n = 0;
  for (const auto& line : log.Texts())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

class ServicesFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.05f;

  void SetUp() override {
    testsupport::BeginGameState(&store, testsupport::EmptyTable);
    clock = std::make_shared<ManualClock>(*DateTime::Parse("2026-12-17T09:30:00+07:00").value);
    world.SetService<Clock>(clock);
    world.SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(world, servicesStatus));
    network = std::make_shared<SimulatedAdNetwork>(world, profile);
    world.SetService<AdNetwork>(network);
    analytics = std::make_shared<RecordingAnalyticsService>();
    world.SetService<AnalyticsService>(analytics);
    os = std::make_shared<SimulatedOs>();
    world.SetService<Os>(os);
  }
  void TearDown() override {
    testsupport::EndGameState();
  }

  /// The root and its service children, then the frames until the ad network is up.
  void Boot(bool waitForAds = true) {
    SceneNode* node = world.CreateNode("Main");
    SceneNode* adsNode = node->CreateChild("Ads");
    adapter = adsNode->CreateChild("AppLovin")->AddComponent<AppLovinController>();
    ads = adsNode->AddComponent<AdController>();
    analytic = node->CreateChild("Analytics")->AddComponent<AnalyticController>();
    root = node->AddComponent<MainController>();
    Run(0.2);
    if (!waitForAds) return;
    Run(0.6);
    ASSERT_TRUE(ads->IsInitialized());
    ads->InitRewardAndInterAds();
    Run(0.6);
    analytics->Take();
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds / kDt - 1e-6));
    world.RunFrames(frames, kDt);
  }
  /// The wall clock `seconds` after the root's start.
  void ClockAtStartPlus(double seconds) { clock->Set(root->TimeStart.AddSeconds(seconds)); }

  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& e : analytics->Take()) names.push_back(e.Name);
    return names;
  }

  UserData& User() { return DataManager::Instance().UserData; }
  SaveGameData& Save() { return DataManager::Instance().SaveGameData; }

  SimulatedAdNetwork::Profile profile = SimulatedAdNetwork::Profile::Fill;
  DependencyStatus servicesStatus = DependencyStatus::Available;
  World world;
  MemoryPreferenceStore store;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<SimulatedAdNetwork> network;
  std::shared_ptr<RecordingAnalyticsService> analytics;
  std::shared_ptr<SimulatedOs> os;
  MainController* root = nullptr;
  AdController* ads = nullptr;
  AppLovinController* adapter = nullptr;
  AnalyticController* analytic = nullptr;
};

}  // namespace crease
