#include <gtest/gtest.h>

#include "data/config_game.h"
#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "flow/flow_fixture.h"
#include "flow/loading_controller.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace crease {
namespace {

TEST(LoadingBar, ValueAndLabelFollowTheLoaderProgress) {
  const struct {
    float progress, value;
    const char* label;
  } cases[] = {{0.0f, 0.0f, "0%"}, {0.45f, 0.5f, "50%"}, {0.3f, 0.33333f, "33%"}, {0.6f, 0.66667f, "67%"},
               {0.9f, 1.0f, "100%"}, {1.0f, 1.0f, "100%"}, {-0.2f, 0.0f, "0%"}};
  for (const auto& c : cases) {
    const float value = LoadingController::BarValue(c.progress);
    EXPECT_NEAR(value, c.value, 1e-4f) << c.progress;
    EXPECT_EQ(LoadingController::PercentLabel(value), c.label) << c.progress;
  }
}

// Scenes of the tests' own content: "Boot", "Loading" and a "Game" of one marker node.
class BootAndLoadingTest : public FlowTest {
 protected:
  BootAndLoadingTest() : FlowTest(CREASE_TEST_DATA_DIR "/flow/content") {}

  void StartLoading() {
    root = MakeRoot();
    remote = root->RemoteConfigController.Get();
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(loader->LoadScene("Loading"));
    Tick();
  }
  Text* Label() const { return world.Find("LoadingCanvas/Label")->GetComponent<Text>(); }
  Slider* Bar() const { return world.Find("LoadingCanvas/Bar")->GetComponent<Slider>(); }

  MainController* root = nullptr;
  RemoteConfigController* remote = nullptr;
};

TEST_F(BootAndLoadingTest, BootOpensTheLoadingScene) {
  ASSERT_TRUE(loader->LoadScene("Boot"));
  Frames(10);
  EXPECT_EQ(ActiveScene(), "Loading");
}

TEST_F(BootAndLoadingTest, WithSettledConfigurationTheGameFollowsTheFirstPassThatReachesTheHold) {
  StartLoading();
  ASSERT_TRUE(remote->IsLoaded());  // no services client: settled at once
  EXPECT_FALSE(GameInfo::TimeLoadingStart.IsNever());
  EXPECT_TRUE(Bar()->Node()->ActiveSelf());
  // The scene loader reaches its hold within the first 0.1 s step, so the first pass lets the
  // game in: after its step wait and one more frame.
  const int stepFrames = static_cast<int>(LoadingController::kStepSeconds / kDt + 0.5f);
  Frames(stepFrames);
  EXPECT_EQ(ActiveScene(), "Loading");
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_NE(world.Find("GameMarker"), nullptr);
}

TEST_F(BootAndLoadingTest, PendingConfigurationHoldsTheGameBackWithoutATimeLimit) {
  StartLoading();
  remote->SetFetchDone(false);
  Seconds(120.0f);
  EXPECT_EQ(ActiveScene(), "Loading");
  EXPECT_EQ(Label()->Content, "100%");
  EXPECT_FLOAT_EQ(Bar()->Value(), 1.0f);
  remote->SetFetchDone(true);
  Seconds(0.25f);
  EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(BootAndLoadingTest, WithoutARootTheLoadingSceneWaits) {
  ASSERT_TRUE(loader->LoadScene("Loading"));
  Seconds(10.0f);
  EXPECT_EQ(ActiveScene(), "Loading");
}

// --- the closing screen ------------------------------------------------------------------------

TEST_F(BootAndLoadingTest, ClosingScreenHidesThePagerWhenTheCardsAreOff) {
  ConfigGame::EnableCrossAdSnap = false;
  ScopedLogCapture log;
  ASSERT_TRUE(loader->LoadScene("LevelComingSoon"));
  Tick();
  EXPECT_TRUE(log.Contains("Enable Cross Ad Snap: False"));
  EXPECT_FALSE(world.Find("Canvas/CrossSnapAd")->ActiveSelf());
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("cross_snap"), std::string::npos) << line;
}

TEST_F(BootAndLoadingTest, ClosingScreenShowsThePagerWhenTheCardsAreOn) {
  ConfigGame::EnableCrossAdSnap = true;
  ConfigGame::ListItemCrossAdSnap.clear();
  ScopedLogCapture log;
  ASSERT_TRUE(loader->LoadScene("LevelComingSoon"));
  world.Find("Canvas/CrossSnapAd")->SetActive(false);
  Tick();
  EXPECT_TRUE(log.Contains("Enable Cross Ad Snap: True"));
  EXPECT_TRUE(log.Contains("List Cross Ad Snap: 0"));
  EXPECT_TRUE(world.Find("Canvas/CrossSnapAd")->ActiveSelf());
  // With nothing to promote the pager shows the game's own icon.
  EXPECT_TRUE(world.Find("Canvas/CrossSnapAd/MyIconGame")->ActiveSelf());
}

}  // namespace
}  // namespace crease
