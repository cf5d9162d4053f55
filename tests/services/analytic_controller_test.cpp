/*
 * Checks the two outputs of the analytics controller: a colour-tagged debug line with the
 * parameters flattened to text, and an event with typed values sent to the analytics client. Tests
 * boot without waiting for the ad network, run 0.2 s so that the client becomes ready and the
 * start-up events go out, and then discard those events where they would disturb the result. The
 * day and session that some events carry are read from the save data, so tests set them before
 * logging.
 */
#include "services/analytic_controller.h"

#include "services_fixture.h"

namespace crease {
namespace {

using AnalyticTest = ServicesFixture;
using Dic = AnalyticController::Dic;

// Builds the whole expected line, tags included, so tests compare complete text and a change in
// the markup fails them.
std::string Line(const std::string& body) { return "[<color=orange>Analytics</color>] <color=yellow>" + body + "</color>"; }

// A map that is absent gives an empty string, while one that is present but empty gives "{}". An
// entry without a value keeps its key and separator. The value 5000000000 does not fit in 32 bits,
// so it shows that wide integers are written in full.
TEST(AnalyticDescription, MapsAreWrittenInOrderWithMissingValuesAsNothing) {
  struct Case {
    std::optional<Dic> map;
    std::string text;
  } cases[] = {
      {std::nullopt, ""},
      {Dic{}, "{}"},
      {Dic{{"rate_position", int32_t{7}}}, "{rate_position : 7}"},
      {Dic{{"level_name", std::string("12")}, {"day", int32_t{3}}, {"session", int32_t{9}}},
       "{level_name : 12; day : 3; session : 9}"},
      {Dic{{"ad_video_position", std::monostate{}}}, "{ad_video_position : }"},
      {Dic{{"economy_earn_value", int64_t{5000000000}}}, "{economy_earn_value : 5000000000}"},
      {Dic{{"ratio", 0.5}}, "{ratio : 0.5}"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnalyticController::DescribeDic(c.map), c.text);
}

TEST_F(AnalyticTest, DebugLinesHaveTheirFixedForms) {
  Boot(false);
  // The start-up events are logged during these frames. Capturing begins afterwards so that the
  // list below holds only this test's lines.
  Run(0.2);
  ScopedLogCapture log;
  analytic->LogEvent("rate_show", "rate_position", 7);
  analytic->LogEvent("ad_inter_show");
  // An absent value drops the whole parameter block here, leaving just the event name.
  analytic->LogEvent("cross_icon_show", "cross_icon_position", std::optional<std::string>());
  Save().UserActiveDay = 2;
  Save().UserActiveSession = 4;
  // The campaign call adds day and session by itself. The plain call below adds neither, even
  // though its event name also begins with "campaign".
  analytic->LogCampaignEvent("campaign_complete_level_10");
  analytic->LogEvent("campaign_day_2");
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             Line("rate_show : {rate_position : 7}"),
                             Line("ad_inter_show"),
                             Line("cross_icon_show"),
                             Line("campaign_complete_level_10 : {day : 2; session : 4}"),
                             Line("campaign_day_2"),
                         }));
}

TEST_F(AnalyticTest, ServiceGetsParametersWithTheirTypes) {
  Boot(false);
  Run(0.2);
  // Throws away the start-up events so that the indices below begin at this test's first call.
  analytics->Take();
  Save().UserActiveDay = 3;
  Save().UserActiveSession = 11;
  // The level number is sent as the text "12", while day and session go as 64-bit integers. The
  // comparison includes the type, so a number in place of the text would fail.
  analytic->LogLevelStart(12);
  analytic->LogEvent("rate_submit", "rate_star", 4);
  analytic->LogEconomyEarn("WinLevel", "Gem", 25);
  analytic->AdVideoPositionName = "AddGem";
  analytic->LogWatchVideoAd("Gem", "AddGem");
  // Only the package is passed in; the position "level_comingsoon" is supplied by the controller.
  analytic->LogCrossSnapClick("com.example.game");
  const auto events = analytics->Take();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0], (AnalyticsEvent{"level_start", {{"level_name", std::string("12")}, {"day", int64_t{3}}, {"session", int64_t{11}}}}));
  EXPECT_EQ(events[1], (AnalyticsEvent{"rate_submit", {{"rate_star", int64_t{4}}}}));
  EXPECT_EQ(events[2], (AnalyticsEvent{"economy_earn",
                                       {{"economy_earn_position", std::string("WinLevel")},
                                        {"economy_earn_type", std::string("Gem")},
                                        {"economy_earn_value", int64_t{25}},
                                        {"day", int64_t{3}},
                                        {"session", int64_t{11}}}}));
  EXPECT_EQ(events[3], (AnalyticsEvent{"ad_video_reward",
                                       {{"ad_video_position", std::string("AddGem")}, {"ad_video_rewardType", std::string("Gem")}}}));
  EXPECT_EQ(events[4], (AnalyticsEvent{"cross_snap_click",
                                       {{"cross_snap_package", std::string("com.example.game")},
                                        {"cross_snap_position", std::string("level_comingsoon")}}}));
}

// The flag changes the event name and both parameter keys, while the position and reward type pass
// through as given.
TEST_F(AnalyticTest, RewardUnderInterstitialNamesWhenTheSceneSaysSo) {
  Boot(false);
  Run(0.2);
  analytics->Take();
  analytic->IsRewardUseInterAd = true;
  analytic->LogWatchVideoAd("Gem", "ClaimMore");
  const auto events = analytics->Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (AnalyticsEvent{"ad_inter_reward_rewarded",
                                       {{"ad_inter_reward_position", std::string("ClaimMore")},
                                        {"ad_inter_reward_type", std::string("Gem")}}}));
}

TEST_F(AnalyticTest, SwitchedOffSendsNothingButTheFirstFrameLine) {
  // Switched off before booting, and captured from before booting too, because the one line still
  // expected is written during start-up.
  ConfigGame::EnableAnalytics = false;
  ScopedLogCapture log;
  Boot(false);
  Run(0.2);
  analytic->LogEvent("ad_inter_show");
  analytic->LogLevelStart(1);
  EXPECT_TRUE(analytics->Events().empty());
  // Exactly one tagged line over the boot and both calls shows that the switch silences the log as
  // well as the client.
  EXPECT_EQ(LinesContaining(log, "[<color=orange>Analytics</color>]"), 1u);
  EXPECT_TRUE(log.Contains(Line("Test analytics")));
}

class AnalyticNotReadyTest : public ServicesFixture {
 protected:
  // Set in the constructor so that the status is in place before the test body boots the fixture.
  AnalyticNotReadyTest() { servicesStatus = DependencyStatus::UnavailableMissing; }
};

// Unlike the switched-off case, a client that is not ready also suppresses the debug lines for
// these calls.
TEST_F(AnalyticNotReadyTest, ClientNotReadyReachesNeitherSink) {
  Boot(false);
  Run(0.2);
  ASSERT_FALSE(root->IsServicesInitialized);
  ScopedLogCapture log;
  analytic->LogEvent("ad_inter_show");
  analytic->LogEvent("rate_show", "rate_position", 7);
  EXPECT_TRUE(analytics->Events().empty());
  EXPECT_EQ(LinesContaining(log, "Analytics"), 0u);
}

TEST_F(AnalyticTest, StartUpReportsLoadingStartAndTheFirstRunGiftOnce) {
  Boot(false);
  Run(0.2);
  const auto events = analytics->Take();
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.Name);
  // Comparing the full list fixes the order and also proves that the gift is reported once.
  EXPECT_EQ(names, (std::vector<std::string>{"loading_start", "campaign_first_open", "economy_earn"}));
  // Index 2 is the gift event, and its third parameter is the amount, after position and type.
  EXPECT_EQ(events[2].Parameters[2], (AnalyticsParameter{"economy_earn_value", int64_t{ConfigGame::GemGiftFirstOpen}}));
}

}  // namespace
}  // namespace crease
