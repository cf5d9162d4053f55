// The HUD and popups with the real ad policy on the simulated ad network and the analytics
// controller: rewarded ads that are watched, closed or switched off, and the events the
// screens report.
#include <gtest/gtest.h>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "flow/main_controller.h"
#include "platform/ports/ad_network.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/services_client.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/puzzle_framing.h"
#include "platform/ui/toggle.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "services/applovin_controller.h"
#include "ui/hud_fixture.h"
#include "ui/item_theme.h"
#include "ui/popup_add_gem.h"
#include "ui/popup_controller.h"
#include "ui/popup_gdpr.h"
#include "ui/popup_rate.h"
#include "ui/popup_setting.h"
#include "ui/ui_game_controller.h"

namespace crease {
namespace {

// Adds the ad and analytics controllers below the application root. The fixture shares ownership
// of the simulated network and the recorder with the world, so a test can finish or close an ad
// and read the recorded events while the controllers use the same objects.
struct WithServices : HudFixture {
  std::shared_ptr<SimulatedAdNetwork> ads;
  std::shared_ptr<RecordingAnalyticsService> analytics = std::make_shared<RecordingAnalyticsService>();

  // Runs inside Start, before the root component is added. The services are registered before the
  // controllers that use them are created, and the ad network is made here rather than in the
  // member initialiser because it needs the world from SetUp.
  void AddRootChildren(SceneNode* main) override {
    ads = std::make_shared<SimulatedAdNetwork>(*world, SimulatedAdNetwork::Profile::Fill);
    world->SetService<AdNetwork>(ads);
    world->SetService<AnalyticsService>(analytics);
    world->SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(*world, DependencyStatus::Available));
    SceneNode* adNode = main->CreateChild("Ads");
    adNode->AddComponent<AppLovinController>();
    adNode->AddComponent<AdController>();
    main->CreateChild("Analytics")->AddComponent<AnalyticController>();
  }
  void Boot() {
    Start();
    Seconds(1.5);  // services checked, ad network up, first loads done
    // Discards the events of the start, so that a test sees only what its own actions report.
    analytics->Take();
  }
  // Names of the events sent since the last call, with their parameter lists as text.
  std::vector<AnalyticsEvent> Events() { return analytics->Take(); }
  static bool Has(const std::vector<AnalyticsEvent>& events, const std::string& name) {
    for (auto& e : events)
      if (e.Name == name) return true;
    return false;
  }
  static std::string Param(const std::vector<AnalyticsEvent>& events, const std::string& name,
                           const std::string& param) {
    for (auto& e : events)
      if (e.Name == name) {
        Json j = e.ToJson();
        if (j.contains("params") && j["params"].contains(param)) return j["params"][param].dump();
      }
    return "<none>";
  }
  // Waits for the rewarded ad to come on screen, then watches it to the end (or closes it).
  bool WatchRewarded(bool toTheEnd) {
    // Waits at most 120 frames, two seconds, so an ad that never appears gives false instead of an
    // endless loop. The frames after finishing or closing let the game react before the caller
    // checks the result.
    for (int i = 0; i < 120 && ads->OnScreen() != SimulatedAdNetwork::Showing::Rewarded; ++i) Frames(1);
    if (ads->OnScreen() != SimulatedAdNetwork::Showing::Rewarded) return false;
    Frames(1);
    const bool done = toTheEnd ? ads->Finish() : ads->Close();
    Frames(2);
    return done;
  }
};

// The win reward is 25 and the ad makes it 75, but watching only changes the box and the button.
// The second click on the same button pays, and the balance becomes 75. The expected events carry
// 75 after the ad and 25 with the claim.
TEST_F(WithServices, ClaimMoreWithAWatchedAdPaysThreeTimesAndReportsIt) {
  SetGems(0);
  Boot();
  hud->SetUIOnWin();
  auto events = Events();
  EXPECT_EQ(Param(events, "gameplay_next", "level_name"), "1");
  Seconds(1.6);
  ASSERT_TRUE(Click("UIGame/Safe/BtnClaimMore"));
  ASSERT_TRUE(WatchRewarded(true));
  EXPECT_EQ(TextOf("UIGame/Safe/BtnClaimMore/ClaimText"), "CLAIM");
  EXPECT_EQ(TextOf("UIGame/Safe/BoxGemWin/BoxGemWinText"), "+75");
  events = Events();
  EXPECT_EQ(Param(events, "ad_video_reward", "ad_video_position"), "\"ClaimMore\"");
  EXPECT_EQ(Param(events, "economy_earn", "economy_earn_value"), "75");
  ASSERT_TRUE(Click("UIGame/Safe/BtnClaimMore"));
  Seconds(1);
  EXPECT_EQ(Gems(), 75);
  events = Events();
  EXPECT_EQ(Param(events, "economy_earn", "economy_earn_position"), "\"WinLevel\"");
  EXPECT_EQ(Param(events, "economy_earn", "economy_earn_value"), "25");
}

// The button keeps its X3 offer, so the ad can be tried again, and the plain next button still
// appears after its wait.
TEST_F(WithServices, ClosedAdGrantsNothingAndTheButtonWaits) {
  Boot();
  hud->SetUIOnWin();
  Seconds(1.6);
  ASSERT_TRUE(Click("UIGame/Safe/BtnClaimMore"));
  ASSERT_TRUE(WatchRewarded(false));
  EXPECT_EQ(TextOf("UIGame/Safe/BtnClaimMore/ClaimText"), "CLAIM X3");
  EXPECT_FALSE(hud->IsNoNeedShowNoThank());
  Seconds(2);
  EXPECT_TRUE(Active("UIGame/Safe/BtnNext"));
}

TEST_F(WithServices, AdsSwitchedOffRequestNothingButNextStillWorks) {
  // Set before Boot because tunables shape the HUD's start. The simulated network is still
  // registered, so an empty screen shows that no ad was asked for, and next pays the plain 25.
  ConfigGame::EnableAds = false;
  SetGems(0);
  Boot();
  hud->SetUIOnWin();
  Seconds(1.6);
  ASSERT_TRUE(Click("UIGame/Safe/BtnClaimMore"));
  Seconds(1);
  EXPECT_EQ(ads->OnScreen(), SimulatedAdNetwork::Showing::None);
  EXPECT_EQ(TextOf("UIGame/Safe/BtnClaimMore/ClaimText"), "CLAIM X3");
  Seconds(1);
  ASSERT_TRUE(Click("UIGame/Safe/BtnNext"));
  Seconds(1);
  EXPECT_EQ(Gems(), 25);
}

TEST_F(WithServices, AddGemsAfterAWatchedAd) {
  ConfigGame::GemByWatchAd = 50;
  SetGems(10);
  Boot();
  ASSERT_TRUE(Click("UIGame/Safe/BtnGemBox"));
  Frames(1);
  ASSERT_TRUE(Click("Popups/PopupAddGem/Main/BtnWatchAd"));
  ASSERT_TRUE(WatchRewarded(true));
  EXPECT_EQ(Gems(), 60);
  EXPECT_FALSE(Active("Popups/PopupAddGem"));
  auto events = Events();
  EXPECT_EQ(Param(events, "ad_video_reward", "ad_video_position"), "\"AddGem\"");
  EXPECT_EQ(Param(events, "economy_earn", "economy_earn_position"), "\"AddGem\"");
}

// Theme 2 opens at level 5 and costs 40, so a level 6 player with 39 gems may have it but is one
// gem short, and the tile leads to an ad. The balance must stay at 39.
TEST_F(WithServices, ThemeByAdWhenGemsAreShort) {
  DataManager::Instance().UserData.SetCurrentLevel(6);
  SetGems(39);
  Boot();
  ASSERT_TRUE(Click("UIGame/Safe/LeftDock/BtnTheme"));
  Frames(1);
  ASSERT_TRUE(Click("Popups/PopupTheme/Bottom/Main/Scroll/Content/Theme_2"));
  ASSERT_TRUE(WatchRewarded(true));
  EXPECT_EQ(Gems(), 39);
  // Here the argument 2 is the theme's id and the expected 2 is the status recorded for it.
  EXPECT_EQ(*DataManager::Instance().SaveGameData.ListThemeStat.Find(2), 2);
  EXPECT_EQ(DataManager::Instance().SaveGameData.CurrentThemeId, 2);
  Seconds(0.6);
  EXPECT_FALSE(Active("Popups/PopupTheme"));
}

TEST_F(WithServices, KeepingAnUnlockedThemeAfterAWatchedAd) {
  GameInfo::CurrentThemeProcessIdForGot = 3;
  Boot();
  hud->SetUIOnWinThemeProgress();
  Seconds(1.3);
  ASSERT_TRUE(Click("UIGame/Safe/BtnKeepIt"));
  ASSERT_TRUE(WatchRewarded(true));
  EXPECT_EQ(*DataManager::Instance().SaveGameData.ListThemeStat.Find(3), 2);
  EXPECT_EQ(DataManager::Instance().SaveGameData.CurrentThemeId, 3);
  // Looks into the preference store itself, so a choice kept only in memory fails. A missing entry
  // becomes an empty string, in which nothing is found.
  EXPECT_NE(store.Get("SaveGameData").value_or("").find("\"CurrentThemeId\":3"), std::string::npos);
}

TEST_F(WithServices, RatingReportsShowCloseAndSubmit) {
  DataManager::Instance().UserData.SetCurrentLevel(9);
  Boot();
  popups->PopupRate->Show();
  Frames(1);
  EXPECT_EQ(Param(Events(), "rate_show", "rate_position"), "9");
  ASSERT_TRUE(Click("Popups/PopupRate/Main/BtnClose"));
  EXPECT_TRUE(Has(Events(), "rate_not_now"));
  popups->PopupRate->Show();
  Frames(1);
  // Drops the events of the second showing, so the checks below cover the submit alone. With no
  // star picked the report says 0, and submitting must not also count as "not now".
  Events();
  ASSERT_TRUE(Click("Popups/PopupRate/Main/BtnRate"));
  auto events = Events();
  EXPECT_EQ(Param(events, "rate_submit", "rate_star"), "0");
  EXPECT_FALSE(Has(events, "rate_not_now"));
}

TEST_F(WithServices, SwitchesReportTheNewSetting) {
  Boot();
  popups->PopupSetting->Show();
  Frames(2);
  // Opening the popup puts the switches into their stored state, which must not be reported as a
  // change by the player.
  EXPECT_TRUE(Events().empty());
  struct Case {
    const char* row;
    const char* event;
  } cases[] = {{"Music", "setting_music"}, {"Sound", "setting_sound"}, {"Vibration", "setting_vibrate"}};
  for (const Case& c : cases) {
    Toggle* t = Find("Popups/PopupSetting/Main/" + std::string(c.row) + "/Toggle")->GetComponent<Toggle>();
    // The reported value is the reverse of the switch: on sends 0 and off sends 1. Each read
    // empties the recorder, so a row cannot pass on an earlier row's event.
    ASSERT_TRUE(t->SetIsOnByPlayer(true));
    EXPECT_EQ(Param(Events(), c.event, "value"), "0") << c.row;
    ASSERT_TRUE(t->SetIsOnByPlayer(false));
    EXPECT_EQ(Param(Events(), c.event, "value"), "1") << c.row;
  }
}

TEST_F(WithServices, SettingsStripListsTheAppsAndReportsTheirClicks) {
  ConfigGame::EnableCrossAdScroll = true;
  ConfigGame::ListItemCrossAdScroll = {{"com.example.one", ""}, {"com.example.two", ""}};
  Boot();
  popups->PopupSetting->Show();
  // Read before any frame runs, so the report has to come from Show itself.
  EXPECT_EQ(Param(Events(), "cross_icon_show", "cross_icon_position"), "\"popup_setting\"");
  Frames(2);
  SceneNode* content = Find("Popups/PopupSetting/Main/CrossScrollAd/Content");
  ASSERT_EQ(content->ChildCount(), 2u);
  // Index 1 is the second configured app, so the reported package also proves that the icons keep
  // the list's order.
  ASSERT_TRUE(content->Child(1)->GetComponent<Button>()->Click());
  EXPECT_EQ(Param(Events(), "cross_icon_click", "cross_icon_package"), "\"com.example.two\"");
}

TEST_F(WithServices, ConsentAcceptIsReported) {
  Boot();
  popups->PopupGDPR->Show();
  Frames(1);
  // The path must match the node name in the popup's template letter for letter, including this
  // spelling.
  ASSERT_TRUE(Click("Popups/PopupGDPR/Main/BtnAccpet"));
  EXPECT_TRUE(Has(Events(), "general_accept_gdpr"));
}

TEST_F(WithServices, RewardedAdsAreRequestedOnceTheNetworkIsUp) {
  // Uses Start rather than Boot, because Boot would already have waited past the uninitialised
  // state checked first.
  Start();
  EXPECT_FALSE(ads->IsInitialized());
  Seconds(1.5);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_TRUE(root->AdController->AdClientController->IsRewardAdsLoaded());
}

// The HUD asks for the banner on its first frames, while the network is still initialising:
// the banner shows once the network is up, inside the strip the interface keeps free above
// the home bar, on the backdrop that covers strip and inset, and clear of where the puzzle is
// framed.
TEST_F(WithServices, BannerAskedForAtStartShowsInItsStripAboveTheHomeBar) {
  world->GetInput().SetScreenSize(1080, 2340);
  // The last two values are the top and bottom insets, so 70 pixels belong to the home bar. They
  // are set before Start so that the first layout already uses them.
  world->GetInput().SetSafeArea(0, 0, 120, 70);
  Start();
  Frames(2);
  ASSERT_FALSE(ads->IsInitialized()) << "the order that lost the banner: asked for before the network is up";
  EXPECT_FALSE(ads->IsBannerVisible());
  Seconds(1.5);
  ASSERT_TRUE(ads->IsBannerVisible());
  Frames(1);

  // Screen y grows upwards. From the bottom the edges must run: backdrop at 0, strip at 70, the
  // strip's top no higher than the safe area's bottom, where the backdrop ends, and the puzzle no
  // lower than that. Half a pixel is allowed for rounding.
  const UiRect strip = RectTransform::Of(world->Find("SimulatedAdBanner/Strip"))->ScreenRect();
  const UiRect backdrop = RectTransform::Of(Find("UIGame/PanelBannerAd"))->ScreenRect();
  const UiRect safe = RectTransform::Of(Find("UIGame/Safe"))->ScreenRect();
  const UiRect puzzle = PuzzleArea(FramingScreen{1080, 2340, Vec4(0, 0, 120, 70)});
  EXPECT_NEAR(strip.min.y, 70.0f, 0.5f) << "above the home bar";
  EXPECT_NEAR(backdrop.min.y, 0.0f, 0.5f);
  EXPECT_NEAR(backdrop.max.y, safe.min.y, 0.5f) << "the backdrop reaches the interface";
  EXPECT_LE(strip.max.y, safe.min.y + 0.5f) << "the interface leaves the banner's height free";
  EXPECT_LE(safe.min.y, puzzle.min.y) << "the puzzle is framed above the strip";
}

}  // namespace
}  // namespace crease
