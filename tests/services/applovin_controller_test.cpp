/*
 * Exercises the adapter between the game and the ad network: retry delays after failed loads, view
 * counters with their campaign events, the choice of ad unit ids, initialisation, and behaviour
 * when nothing is ready. Several tests call the simulated network directly, so that the adapter is
 * seen reacting to the network's callbacks and not to a request from the game. Timing checks rest
 * on the network answering a load about half a second after it is asked.
 */
#include "services/applovin_controller.h"

#include "data/plugin_id.h"
#include "services_fixture.h"
#include "support/param_name.h"

namespace crease {
namespace {

using AppLovinTest = ServicesFixture;
using AdType = AppLovinController::AdType;

// The delay is two to the power of the attempt, held at 64 from the sixth on: attempt 3 gives 8 s,
// and attempt 7 gives 64 s where doubling would give 128. Attempts count from 1.
TEST(AppLovinBackOff, DoublesFromTwoSecondsAndStaysAtSixtyFour) {
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int attempt = 1; attempt <= 8; ++attempt)
    EXPECT_EQ(AppLovinController::RetryDelaySeconds(attempt), expected[attempt - 1]) << "attempt " << attempt;
}

TEST_F(AppLovinTest, FailedLoadsRetryAfterTheBackOffAndASuccessResetsIt) {
  Boot();
  // Every interstitial load of the next eight fails; the times of the failures show the delays.
  int failuresToGo = 8;
  std::vector<double> failedAt;
  // Each failure arms the next one from inside its own callback, well before the retry is sent.
  // The count starts at 8 and the first failure is armed by hand, so seven more are armed here and
  // the ninth load is left to succeed.
  network->OnInterstitialLoadFailed.AddListener([&](std::string, AdErrorInfo) {
    failedAt.push_back(world.Time());
    if (--failuresToGo > 0) network->FailNextLoad();
  });
  // The interstitial loaded at start is used up; its reload is the first failure.
  network->FailNextLoad();
  network->ShowInterstitial(adapter->GetAdUnitId(AdType::Interstitial));
  network->Close();
  // Seven waits add up to 190 s, eight answers at half a second add 4 s, and one second is slack.
  // The wait after the eighth failure is another 64 s, so the ninth load cannot fall inside this
  // run.
  Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 8 * 0.5 + 1);
  ASSERT_EQ(failedAt.size(), 8u);
  const double delays[] = {2, 4, 8, 16, 32, 64, 64};
  // The gap between two failures is the back-off wait plus the time the network takes to answer.
  // Two frames of tolerance absorb rounding to whole frames.
  for (size_t i = 1; i < failedAt.size(); ++i)
    EXPECT_NEAR(failedAt[i] - failedAt[i - 1], delays[i - 1] + network->AnswerSeconds, 2 * kDt) << "retry " << i;
  EXPECT_EQ(adapter->RetryAttemptInter(), 8);
  Run(64 + 1);  // the ninth load succeeds
  EXPECT_TRUE(adapter->IsInterstitialAdLoaded());
  EXPECT_EQ(adapter->RetryAttemptInter(), 0);
  EXPECT_EQ(adapter->RetryAttemptReward(), 0) << "each format keeps its own counter";

  // The next failure waits 2 s again.
  failedAt.clear();
  // With 1 the listener counts down to 0 and arms nothing further, so just one load fails.
  failuresToGo = 1;
  network->FailNextLoad();
  network->ShowInterstitial(adapter->GetAdUnitId(AdType::Interstitial));
  network->Close();
  Run(1);
  ASSERT_EQ(failedAt.size(), 1u);
  EXPECT_FALSE(adapter->IsInterstitialAdLoaded());
  // The failure came half a second after the close, so 1.5 s of the two-second wait remain,
  // followed by half a second for the answer. Starting from the old counter the wait would be far
  // longer and no ad would be loaded yet.
  Run(2.0 - 0.5 + 0.5 + 2 * kDt);
  EXPECT_TRUE(adapter->IsInterstitialAdLoaded());
}

struct MilestoneCase {
  int interBefore;
  int videoBefore;
  bool rewarded;
  // Expected event names in the order they are sent: the show event, then the format's own
  // milestone, then the total.
  std::vector<std::string> events;
};

class AdViewMilestones : public ServicesFixture, public ::testing::WithParamInterface<MilestoneCase> {};

// One view raises its format's counter, and the sum of both counters is tested for the total
// milestone. Each of the two fires only at a multiple of five no higher than fifty.
TEST_P(AdViewMilestones, CampaignEventsAtMultiplesOfFiveUpToFifty) {
  const MilestoneCase& c = GetParam();
  Boot();
  // Written after booting and before the show, so that the next view is the one that lands on or
  // misses a milestone.
  Save().NumInterAdView = c.interBefore;
  Save().NumVideoAdView = c.videoBefore;
  if (c.rewarded)
    network->ShowRewardedAd(adapter->GetAdUnitId(AdType::RewardVideo));
  else
    network->ShowInterstitial(adapter->GetAdUnitId(AdType::Interstitial));
  Run(0.1);
  EXPECT_EQ(EventNames(), c.events);
  EXPECT_EQ(Save().NumInterAdView, c.interBefore + (c.rewarded ? 0 : 1));
  EXPECT_EQ(Save().NumVideoAdView, c.videoBefore + (c.rewarded ? 1 : 0));
}

// With 2 interstitials and 7 videos before, the new interstitial makes 3 and a total of 10, so
// only the total event fires. With 49 and 6 it makes 50 and 56, so only the interstitial event
// fires. From 54 it makes 55, a multiple of five past the limit, and neither does.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdViewMilestones,
    ::testing::Values(MilestoneCase{4, 0, false, {"ad_inter_show", "campaign_ad_inter_view_5", "campaign_ad_total_view_5"}},
                      MilestoneCase{54, 0, false, {"ad_inter_show"}},
                      MilestoneCase{2, 7, false, {"ad_inter_show", "campaign_ad_total_view_10"}},
                      MilestoneCase{49, 0, false, {"ad_inter_show", "campaign_ad_inter_view_50", "campaign_ad_total_view_50"}},
                      MilestoneCase{49, 6, false, {"ad_inter_show", "campaign_ad_inter_view_50"}},
                      MilestoneCase{0, 9, true, {"ad_video_show", "campaign_ad_video_view_10", "campaign_ad_total_view_10"}},
                      MilestoneCase{30, 30, true, {"ad_video_show"}}),
    [](const auto& info) {  // "Inter4Video0ThenInterstitial": the views counted before, the ad shown
      const MilestoneCase& c = info.param;
      return "Inter" + std::to_string(c.interBefore) + "Video" + std::to_string(c.videoBefore) +
             (c.rewarded ? "ThenRewarded" : "ThenInterstitial");
    });

struct UnitCase {
  const char* name;
  std::optional<AdKeyEntity> remote;
  std::string banner, interstitial, reward;
};

class AdUnitChoice : public ::testing::TestWithParam<UnitCase> {
 protected:
  // The configuration is static and outlives the test, so a remote key left behind would change
  // the ids seen by later tests.
  void TearDown() override { ConfigGame::ResetToDefaults(); }
};

// The fallback works per format: an empty remote banner, interstitial or reward id falls back to
// the built-in one without affecting the others. The reward interstitial gives "unused" in every
// row.
TEST_P(AdUnitChoice, RemoteUnitWinsWhenNotEmpty) {
  const UnitCase& c = GetParam();
  ConfigGame::AppLovinKey = c.remote;
  World world;
  auto* adapter = world.CreateNode("A")->AddComponent<AppLovinController>();
  EXPECT_EQ(adapter->GetAdUnitId(AdType::Banner), c.banner);
  EXPECT_EQ(adapter->GetAdUnitId(AdType::Interstitial), c.interstitial);
  EXPECT_EQ(adapter->GetAdUnitId(AdType::RewardVideo), c.reward);
  EXPECT_EQ(adapter->GetAdUnitId(AdType::RewardInterstitial), "unused");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdUnitChoice,
    ::testing::Values(
        UnitCase{"NoRemoteRecord", std::nullopt, PLUGIN_ID::APPLOVIN_ANDROID_BANNER,
                 PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL, PLUGIN_ID::APPLOVIN_ANDROID_REWARD},
        UnitCase{"EmptyInterstitialRemoteBanner", AdKeyEntity{"aaaaaaaaaaaaaaaa", "", "", "bbbbbbbbbbbbbbbb"},
                 "aaaaaaaaaaaaaaaa", PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL, PLUGIN_ID::APPLOVIN_ANDROID_REWARD},
        UnitCase{"EveryFormatRemote", AdKeyEntity{"1111111111111111", "2222222222222222", "3333333333333333", ""},
                 "1111111111111111", "2222222222222222", "3333333333333333"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppLovinTest, InitialisationPassesTheSdkKeyAndWaitsForTheNetwork) {
  Boot(false);
  EXPECT_TRUE(adapter->IsAcceptConsent());
  EXPECT_EQ(network->SdkKey(), PLUGIN_ID::APPLOVIN_SDK_KEY);
  EXPECT_FALSE(adapter->IsInitialized());
  // The adapter counts as initialised only once the network has answered, which these frames allow
  // for.
  Run(0.6);
  EXPECT_TRUE(adapter->IsInitialized());
}

TEST_F(AppLovinTest, RewardShowWithNothingReadyLogsAndKeepsNoContinuation) {
  Boot();
  // Showing and closing without running any frames leaves the rewarded ad used up and its
  // replacement not yet loaded.
  network->ShowRewardedAd(adapter->GetAdUnitId(AdType::RewardVideo));
  network->Close();
  ScopedLogCapture log;
  adapter->ShowRewardAds([] {});
  EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet."));
  // A refused show must not keep the callback, or a later reward would be granted for this old
  // request.
  EXPECT_FALSE(adapter->HasRewardCallback());
  Run(0.1);
  // A reward that arrives with no continuation stored does nothing.
  EXPECT_EQ(network->OnScreen(), SimulatedAdNetwork::Showing::None);
}

class AppLovinOffTest : public ServicesFixture {
 protected:
  // Chosen in the constructor because the profile has to be in place before the fixture boots.
  AppLovinOffTest() { profile = SimulatedAdNetwork::Profile::Off; }
};

// Level 10 at a hundred seconds satisfies the gate, yet no ad can ever be ready. The continuation
// has to run inside the call, so the count is read without running frames.
TEST_F(AppLovinOffTest, NetworkThatNeverStartsLeavesTheGameGoing) {
  Boot(false);
  Run(5);
  EXPECT_FALSE(ads->IsInitialized());
  User().SetCurrentLevel(10);
  ClockAtStartPlus(100);
  int runs = 0;
  ads->ShowFullAdsWithMinDelay([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace crease
