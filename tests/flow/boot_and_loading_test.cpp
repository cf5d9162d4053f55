#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The game scene names twelve pictures, read four a frame. With the configuration settled, the
// bar climbs through the reading, the label says what the bar shows on every frame, the bar
// is full and the label reads 100% before the game replaces the loading screen, and the game
// follows the first pass that saw everything read.
TEST_F(BootAndLoadingTest, WithSettledConfigurationTheBarFillsAndTheGameFollowsThePassThatReachesTheHold) {
  StartLoading();
  ASSERT_TRUE(remote->IsLoaded());  // no services client: settled at once
  EXPECT_FALSE(GameInfo::TimeLoadingStart.IsNever());
  EXPECT_TRUE(Bar()->Node()->ActiveSelf());
  std::vector<float> shown;
  int firstFull = -1, frame = 0;
  for (; frame < 120 && ActiveScene() == "Loading"; ++frame) {
    const float value = Bar()->Value();
    EXPECT_EQ(Label()->Content, LoadingController::PercentLabel(value)) << "frame " << frame;
    if (!shown.empty()) {
      EXPECT_GE(value, shown.back()) << "frame " << frame;
    }
    shown.push_back(value);
    if (value >= 1.0f && firstFull < 0) firstFull = frame;
    Tick();
  }
  ASSERT_EQ(ActiveScene(), "Game");
  EXPECT_NE(world.Find("GameMarker"), nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_FLOAT_EQ(shown.back(), 1.0f) << "the last loading frame shows a full bar";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float v) { return v > 0.05f && v < 0.95f; }))
      << "the bar fills visibly instead of jumping";
  // The pass that first read the hold shows the full bar at the end of its step; the game
  // follows one frame after that step.
  ASSERT_GE(firstFull, 0);
  EXPECT_LE(frame - firstFull, 3);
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
