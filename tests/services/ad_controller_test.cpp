/*
 * Drives the ad controller against a simulated ad network and a clock that the test sets, and
 * checks when interstitials, rewarded ads and banners appear. A test boots the fixture, places the
 * clock and the level, makes a request and usually runs the world briefly so that the network's
 * callbacks arrive before the result is read. Booting leaves ads loaded, so a test that needs
 * nothing ready first shows and closes the loaded one. Continuations are counted, which catches
 * one that runs twice as well as one that never runs.
 */
#include "services/ad_controller.h"

#include "services_fixture.h"

namespace crease {
namespace {

using AdControllerTest = ServicesFixture;

// --- the interstitial gate ------------------------------------------------------------------

struct GateCase {
  const char* name;
  bool enableAds;
  int currentLevel;
  // Fed to the fixture clock. The gate compares it strictly, so 5.0 is still too early and 6 is
  // enough.
  double secondsAfterStart;
  bool interstitialLoaded;
  bool expectShown;
};

class InterstitialGate : public ServicesFixture, public ::testing::WithParamInterface<GateCase> {};

// The continuation must run once on every path: at once when no ad is shown, or on close when one
// is. The run counter is therefore read before the close, after it, and again a second later.
TEST_P(InterstitialGate, ShowsOnlyWhenAllowedAndRunsTheContinuationExactlyOnce) {
  const GateCase& c = GetParam();
  Boot();
  if (!c.interstitialLoaded) {
    // Use the loaded one up elsewhere: the next load fails, so nothing is ready.
    network->FailNextLoad();
    // The failure is armed before this ad goes away, because its reload is the load that must
    // fail.
    network->ShowInterstitial(adapter->GetAdUnitId(AppLovinController::AdType::Interstitial));
    network->Close();
    // One second covers the failed answer but ends before the first back-off retry, which waits
    // two seconds and would make an ad ready again.
    Run(1);
  }
  // Confirms the setup. Otherwise a case could pass for the wrong reason, such as an ad still
  // being loaded.
  ASSERT_EQ(adapter->IsInterstitialAdLoaded(), c.interstitialLoaded);
  ConfigGame::EnableAds = c.enableAds;
  User().SetCurrentLevel(c.currentLevel);
  ClockAtStartPlus(c.secondsAfterStart);
  // Counted after the setup, so only requests caused by the gate itself can raise the number.
  const int loadsBefore = network->LoadRequests();

  ScopedLogCapture log;
  int runs = 0;
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  Run(0.1);
  EXPECT_EQ(network->OnScreen() == SimulatedAdNetwork::Showing::Interstitial, c.expectShown);
  EXPECT_EQ(runs, c.expectShown ? 0 : 1) << "the continuation runs at once unless an ad is shown";
  // Restates the gate's rule without regard to a loaded ad: ads on, level 3 or higher, and more
  // than five seconds gone. The log line marks the gate opening, so it is expected even when
  // nothing is ready to show.
  const bool gatePassed = c.enableAds && c.currentLevel >= 3 && c.secondsAfterStart > 5.0;
  EXPECT_EQ(log.Contains("==> Show Full Ads Delay"), gatePassed);
  // The back-off retry is not due within this 0.1 s, so a higher count here comes from the gate
  // asking for a load.
  if (gatePassed && !c.interstitialLoaded) {
    EXPECT_GT(network->LoadRequests(), loadsBefore) << "a load is requested";
  }
  if (c.expectShown) {
    network->Close();
    Run(0.1);
    EXPECT_EQ(runs, 1) << "the continuation runs when the ad closes";
    EXPECT_TRUE(log.Contains("Ad Inter Close Callback"));
  }
  // An extra second gives a repeated callback time to show up.
  Run(1);
  EXPECT_EQ(runs, 1);
}

// A row that closes the gate does so through one condition. Level 2 at six seconds fails on level
// alone, level 3 at exactly 5.0 fails on time alone, and level 5 at sixty seconds fails only
// because ads are off.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialGate,
    ::testing::Values(GateCase{"LevelBelowThreshold", true, 2, 6, true, false},
                      GateCase{"ExactlyFiveSeconds", true, 3, 5.0, true, false},
                      GateCase{"SixSecondsWithALoadedAd", true, 3, 6, true, true},
                      GateCase{"SixSecondsWithNothingLoaded", true, 3, 6, false, false},
                      GateCase{"AdsOff", false, 5, 60, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A null continuation must be accepted both where the gate refuses, which would call it at once,
// and where an ad is shown, which would call it at the end.
TEST_F(AdControllerTest, GateAcceptsAnEmptyContinuationOnEveryPath) {
  Boot();
  User().SetCurrentLevel(3);
  ClockAtStartPlus(2);
  ads->ShowFullAdsWithMinDelay(nullptr);  // too early: nothing to run
  ClockAtStartPlus(10);
  ads->ShowFullAdsWithMinDelay(nullptr);  // shown with nothing stored
  Run(0.1);
  ASSERT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::Interstitial);
  network->Finish();
  Run(0.1);
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None);
}

// One timestamp spaces interstitials, and both an interstitial's close and an earned reward write
// it. The test measures from each in turn.
TEST_F(AdControllerTest, SpacingCountsFromTheLastCloseAndFromAnEarnedReward) {
  Boot();
  User().SetCurrentLevel(4);
  ClockAtStartPlus(10);
  int runs = 0;
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  Run(0.1);
  network->Close();
  Run(1.0);  // the interstitial reloads meanwhile
  ASSERT_EQ(runs, 1);
  // Running the world does not move this clock, so after a second of frames the close stamp still
  // equals the current time.
  const DateTime closedAt = ads->LastTimeShowAds();
  EXPECT_EQ(closedAt, clock->Now());

  // Exactly five seconds after the close is the boundary value, and it is refused just as five
  // seconds after the start is. The continuation then runs inside the call, taking the count from
  // 1 to 2 with no frames between.
  clock->Set(closedAt.AddSeconds(5.0));
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None) << "5.0 s after a close is not enough";
  EXPECT_EQ(runs, 2);

  // An earned reward stamps the same clock: 3 s later the level end shows nothing.
  clock->Set(closedAt.AddSeconds(20));
  ads->ShowRewardAds([] {});
  Run(0.1);
  ASSERT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::Rewarded);
  network->Finish();
  Run(0.1);
  EXPECT_EQ(ads->LastTimeShowAds(), clock->Now());
  // This is 23 s after the interstitial closed but only 3 s after the reward at 20 s. An
  // interstitial would appear here if the reward had not moved the stamp.
  clock->Set(closedAt.AddSeconds(23));
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  Run(0.1);
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(ads->LastTimeShowVideoAds().IsNever()) << "the rewarded-video clock is never stamped";
}

// A show that fails never produces a close, so the failure itself has to run the stored
// continuation and ask for a new ad.
TEST_F(AdControllerTest, InterstitialThatFailsToDisplayStillLoadsTheNextLevelOnce) {
  Boot();
  User().SetCurrentLevel(3);
  ClockAtStartPlus(6);
  network->FailNextShow();
  int runs = 0;
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  // The gate has handed over to the network, so the continuation is held until the failure is
  // reported in a later frame.
  EXPECT_EQ(runs, 0);
  Run(0.1);
  EXPECT_EQ(runs, 1) << "a display failure must not leave the player on the level end";
  // The stored callback must be emptied once it has run, or the next interstitial to close would
  // run it again.
  EXPECT_FALSE(ads->InterCloseCallback);
  Run(1.0);
  EXPECT_TRUE(adapter->IsInterstitialAdLoaded()) << "a new interstitial was requested";
  // A later interstitial close does not run the old continuation again.
  ClockAtStartPlus(20);
  ads->ShowFullAdsWithMinDelay(nullptr);
  Run(0.1);
  network->Close();
  Run(0.1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ads->LastTimeShowAds() == clock->Now());
}

// --- the reward flow ------------------------------------------------------------------------

TEST_F(AdControllerTest, LoadedRewardShowsAtOnceAndGrantsOnlyWhenWatchedToTheEnd) {
  Boot();
  int granted = 0;
  ads->ShowRewardAds([&] { ++granted; });
  // With an ad ready the request goes straight to the network, so the wait flag stays off.
  EXPECT_FALSE(ads->IsWaitLoadDoneAndShowReward);
  Run(0.1);
  ASSERT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::Rewarded);
  network->Close();  // closed early
  Run(0.1);
  EXPECT_EQ(granted, 0);
  EXPECT_TRUE(ads->LastTimeShowAds().IsNever()) << "closing early leaves the interstitial clock alone";

  // Lets the rewarded ad reload after the early close. Without this the second request would find
  // nothing ready and would wait.
  Run(1.0);
  ads->ShowRewardAds([&] { ++granted; });
  Run(0.1);
  network->Finish();
  Run(0.1);
  EXPECT_EQ(granted, 1);
}

// A request made during a load is remembered through two pieces of state, the wait flag and the
// stored callback. The load's success shows the ad and clears the flag, while the callback stays
// until the ad has been watched.
TEST_F(AdControllerTest, RequestWhileLoadingShowsTheAdWhenTheLoadSucceeds) {
  Boot();
  // Use the loaded rewarded ad up so that the next request has to wait for a load.
  ads->ShowRewardAds(nullptr);
  Run(0.1);
  network->Close();
  Run(0.1);  // hidden: a reload is on its way
  ASSERT_FALSE(adapter->IsRewardAdsLoaded());

  ScopedLogCapture log;
  int granted = 0;
  ads->ShowRewardAds([&] { ++granted; });
  EXPECT_TRUE(ads->IsWaitLoadDoneAndShowReward);
  EXPECT_TRUE(ads->RewardCloseCallback);
  Run(1.0);
  EXPECT_TRUE(log.Contains("==> Re Show Reward Ads <=="));
  EXPECT_FALSE(ads->IsWaitLoadDoneAndShowReward);
  ASSERT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::Rewarded) << "shown without a further tap";
  network->Finish();
  Run(0.1);
  EXPECT_EQ(granted, 1);
}

// The three ways a waiting reward request can be abandoned.
struct WaitEndCase {
  const char* name;
  enum { LoadFails, Offline, LevelWon } how;
};

class RewardWaitEnds : public ServicesFixture, public ::testing::WithParamInterface<WaitEndCase> {};

// Once a wait has ended, neither the load that was pending nor a later one may open an ad or grant
// anything. An ad would otherwise appear long after the player asked for it.
TEST_P(RewardWaitEnds, WithoutGrantingAndALaterLoadShowsNothing) {
  Boot();
  ads->ShowRewardAds(nullptr);
  Run(0.1);
  network->Close();
  // Armed before the next frames run, because the reload is requested when the hidden callback
  // arrives in them.
  if (GetParam().how == WaitEndCase::LoadFails) network->FailNextLoad();
  Run(0.1);
  ASSERT_FALSE(adapter->IsRewardAdsLoaded());
  // The network goes away only after the reload has begun, so that load can still succeed while no
  // request is waiting for it.
  if (GetParam().how == WaitEndCase::Offline) os->Reachable = false;

  int granted = 0;
  ads->ShowRewardAds([&] { ++granted; });
  if (GetParam().how == WaitEndCase::Offline) {
    EXPECT_FALSE(ads->IsWaitLoadDoneAndShowReward) << "no network: the wait is dropped at once";
    os->Reachable = true;
  }
  // Winning the level drops the stored callback together with the flag, so no reward is left for a
  // later ad to grant.
  if (GetParam().how == WaitEndCase::LevelWon) {
    ads->SetResetWaitShowReward();
    EXPECT_FALSE(ads->RewardCloseCallback);
  }
  Run(0.6);  // the pending load answers (or fails)
  EXPECT_FALSE(ads->IsWaitLoadDoneAndShowReward);
  // Whatever loads later (the back-off retry, another reload) shows nothing by itself.
  Run(3.0);
  adapter->LoadRewardedAd();
  Run(1.0);
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None);
  EXPECT_EQ(granted, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardWaitEnds,
                         ::testing::Values(WaitEndCase{"LoadFails", WaitEndCase::LoadFails},
                                           WaitEndCase{"Offline", WaitEndCase::Offline},
                                           WaitEndCase{"LevelWon", WaitEndCase::LevelWon}),
                         [](const auto& info) { return std::string(info.param.name); });

// With ads off, even the explicit reload calls must stop in the controller. The load count is
// compared with its value just after boot to prove that none got through.
TEST_F(AdControllerTest, AdsDisabledGrantNoRewardAndNeverReachTheNetwork) {
  Boot();
  ConfigGame::EnableAds = false;
  const int loads = network->LoadRequests();
  int granted = 0;
  ads->ShowRewardAds([&] { ++granted; });
  ads->ReloadRewardAndInterAds();
  ads->LoadRewardAds();
  Run(1.0);
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None);
  EXPECT_FALSE(ads->IsWaitLoadDoneAndShowReward);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(network->LoadRequests(), loads);
}

// The network is ready here, so banner calls take effect inside the call and no frames are run.
TEST_F(AdControllerTest, BannerAtHudStartIsCreatedAtTheBottomAndReported) {
  Boot();
  ScopedLogCapture log;
  ads->LoadBannerBotWhenLoadSceneGameDone();
  EXPECT_TRUE(log.Contains("Show Ads Banner Bot"));
  EXPECT_TRUE(network->IsBannerVisible());
  EXPECT_EQ(network->BannerPlace(), BannerPosition::BottomCenter);
  EXPECT_EQ(network->BannerParameter("adaptive_banner"), "false");
  EXPECT_EQ(network->BannerBackground(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(EventNames(), std::vector<std::string>{"ad_banner_show"});
  ads->HideBannerAds();
  EXPECT_FALSE(network->IsBannerVisible());
}

// The order that kept the banner away: the HUD asks for it as its scene comes up, before the
// network has finished initialising, and the network drops requests made that early. What
// was asked for last before the network is ready is what the player sees once it is.
struct EarlyBannerCase {
  const char* name;
  std::vector<const char*> calls;  // made while the network is still initialising
  // Kept apart from the next field because a banner can exist while hidden. After "hud" then
  // "hide" it is created but not visible, and a later show brings it up.
  bool shownWhenReady;
  bool createdWhenReady;
};

class EarlyBanner : public ServicesFixture, public ::testing::WithParamInterface<EarlyBannerCase> {};

TEST_P(EarlyBanner, RequestsBeforeTheNetworkIsReadyTakeEffectWhenItIs) {
  const EarlyBannerCase& c = GetParam();
  Boot(false);
  ASSERT_FALSE(ads->IsInitialized());
  // Copying into a string makes the comparisons below compare text. On the raw pointers they would
  // compare addresses.
  for (const std::string call : c.calls) {
    if (call == "hud") ads->LoadBannerBotWhenLoadSceneGameDone();
    if (call == "show") ads->ShowBannerAds();
    if (call == "hide") ads->HideBannerAds();
    if (call == "destroy") ads->DestroyBannerAds();
  }
  EXPECT_FALSE(network->IsBannerVisible()) << "nothing is on screen before the network is ready";
  // Long enough for the simulated network to finish initialising and for the remembered requests
  // to be applied.
  Run(0.6);
  ASSERT_TRUE(ads->IsInitialized());
  EXPECT_EQ(network->IsBannerVisible(), c.shownWhenReady);
  if (c.shownWhenReady) {
    EXPECT_EQ(network->BannerPlace(), BannerPosition::BottomCenter);
    EXPECT_EQ(network->BannerParameter("adaptive_banner"), "false");
  }
  // Once ready, the calls act at once, as before.
  ads->HideBannerAds();
  EXPECT_FALSE(network->IsBannerVisible());
  // Doubles as a probe for existence: showing has no effect when the banner was destroyed or never
  // created.
  ads->ShowBannerAds();
  EXPECT_EQ(network->IsBannerVisible(), c.createdWhenReady) << "only a banner that exists can show";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EarlyBanner,
    ::testing::Values(EarlyBannerCase{"HudAsksEarly", {"hud"}, true, true},
                      EarlyBannerCase{"HudAsksThenHides", {"hud", "hide"}, false, true},
                      EarlyBannerCase{"HiddenThenShownAgain", {"hud", "hide", "show"}, true, true},
                      EarlyBannerCase{"DestroyedBeforeReady", {"hud", "destroy"}, false, false},
                      EarlyBannerCase{"ShowWithoutCreating", {"show"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crease
