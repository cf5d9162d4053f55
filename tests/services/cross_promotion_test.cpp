/*
 * Covers the parts of cross promotion that need no shipped content: the weighted choice of a video
 * product, opening another app, and the pager's fallback for an empty list. The draw tests read
 * the random value from the controller's own log line and compute from it which product must win.
 * The choice is thus checked exactly for every draw, with no reliance on statistics. Opening an
 * app is checked through the simulated system's records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/log/log.h"
#include "platform/ports/os.h"
#include "platform/scene/world.h"
#include "services/cross_ad_controller.h"
#include "services/cross_snap_ad_controller.h"
#include "services/cross_video_ad_controller.h"

namespace crease {
namespace {

// Draws many times (one seed each) and checks every draw against the expected choice for the
// value the controller logged.
struct DrawCase {
  const char* name;
  std::vector<ProductVideoAd> products;
  // Replaces the products' own rates by position when not empty. A product beyond its end gets no
  // share.
  std::vector<int> remoteRates;
  std::function<std::string(int)> expected;  // bundle chosen for draw r
};

class WeightedDraw : public ::testing::TestWithParam<DrawCase> {};

// The controller adds up the weights in list order and takes the first enabled product whose
// running sum exceeds the draw. When none does, the first product is used, even a disabled one.
TEST_P(WeightedDraw, ChoosesByRunningSumAndFallsBackToTheFirst) {
  const DrawCase& c = GetParam();
  World world;
  auto* card = world.CreateNode("Card")->AddComponent<CrossVideoAdController>();
  card->ListProductVideoAds = c.products;
  card->SetRateDefault(c.remoteRates);
  std::map<int, int> seen;
  // The draw covers 0 to 100, which is 101 values, so 1500 seeds give about fifteen draws for
  // each. The seeds are fixed, so the outcome is the same on every run.
  for (uint64_t seed = 1; seed <= 1500; ++seed) {
    world.Rand().Seed(seed);
    // A new capture for each seed keeps this draw's value at index 0.
    ScopedLogCapture log;
    auto chosen = card->LoadAd();
    ASSERT_TRUE(chosen);
    const std::string first = log.Texts().at(0);
    ASSERT_EQ(first.rfind("Rand Val: ", 0), 0u);
    // The prefix checked above is ten characters long, so the number starts at index 10.
    const int r = std::stoi(first.substr(10));
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 100);
    ++seen[r];
    ASSERT_EQ(chosen->BundleId, c.expected(r)) << "draw " << r;
  }
  EXPECT_TRUE(seen.count(0) && seen.count(100)) << "both ends of the draw are reachable";
}

const ProductVideoAd kA{"Videos/a", "com.example.a", 50, true};
const ProductVideoAd kB{"Videos/b", "com.example.b", 50, true};
const ProductVideoAd kC{"Videos/c", "com.example.c", 50, true};
const ProductVideoAd kOffA{"Videos/a", "com.example.a", 50, false};

// With rates 30 and 70, draws 0 to 29 take the first product and 30 to 99 the second. A draw of
// 100 is not below the sum of 100 and falls back to the first. With own rates 10 and 50 the sum
// ends at 60, so 60 to 100 fall back too.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedDraw,
    ::testing::Values(
        DrawCase{"RemoteRates30And70", {kA, kB}, {30, 70},
                 [](int r) { return r < 30 || r == 100 ? "com.example.a" : "com.example.b"; }},
        DrawCase{"FirstDisabledPassesItsShareOn", {kOffA, kB}, {},
                 [](int r) { return r < 100 ? "com.example.b" : "com.example.a"; }},
        DrawCase{"ThirdBeyondTheRemoteListNeverWins", {kA, kB, kC}, {40, 40},
                 [](int r) { return r < 40 || r >= 80 ? "com.example.a" : "com.example.b"; }},
        DrawCase{"OwnRatesWhenTheRemoteListIsEmpty", {ProductVideoAd{"Videos/a", "com.example.a", 10, true}, kB}, {},
                 [](int r) { return r < 10 || r >= 60 ? "com.example.a" : "com.example.b"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// With a single product there is nothing to weigh, so it is returned even when disabled and no
// draw is logged. An empty list returns no product.
TEST(WeightedDrawShortcuts, OneProductIsChosenWithoutADrawAndNoneFromAnEmptyList) {
  World world;
  auto* card = world.CreateNode("Card")->AddComponent<CrossVideoAdController>();
  ScopedLogCapture log;
  EXPECT_FALSE(card->LoadAd());
  card->ListProductVideoAds = {kOffA};
  auto chosen = card->LoadAd();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->BundleId, "com.example.a") << "the only product, whatever its flag";
  EXPECT_FALSE(log.Contains("Rand Val"));
}

TEST(WeightedDrawLog, EachStepLogsTheRunningSumAndTheWeight) {
  World world;
  auto* card = world.CreateNode("Card")->AddComponent<CrossVideoAdController>();
  card->ListProductVideoAds = {kOffA, kB};
  card->SetRateDefault({30, 70});
  ScopedLogCapture log;
  card->LoadAd();
  const auto texts = log.Texts();
  ASSERT_GE(texts.size(), 2u);
  // Index 0 holds the draw itself. The disabled first product is still logged with its weight,
  // because its 30 counts towards the running sum passed on to the next.
  EXPECT_EQ(texts[1], "Check Rate: 30 30");
}

class OpenOtherAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os = std::make_shared<SimulatedOs>();
    os->Installed = {"com.example.installed"};
    world.SetService<Os>(os);
  }
  World world;
  std::shared_ptr<SimulatedOs> os;
};

TEST_F(OpenOtherAppTest, LaunchesAnInstalledAppElseOpensItsStorePage) {
  CrossAdController::OpenOtherApp(world, "com.example.installed");
  CrossAdController::OpenOtherApp(world, "com.example.missing");
  EXPECT_EQ(os->LaunchedApps, std::vector<std::string>{"com.example.installed"});
  EXPECT_EQ(os->OpenedUrls, std::vector<std::string>{"market://details?id=com.example.missing"});
}

// The name becomes part of a store link, where an ampersand would add a second parameter. Such
// names, like those with slashes, spaces or a leading dash, are dropped before either route is
// tried.
TEST_F(OpenOtherAppTest, EmptyOrMalformedPackageNamesOpenNothing) {
  for (const char* id : {"", "com.example.x&referrer=evil", "../../etc", "com example", "-rf"})
    CrossAdController::OpenOtherApp(world, id);
  EXPECT_TRUE(os->LaunchedApps.empty());
  EXPECT_TRUE(os->OpenedUrls.empty());
}

// No content node or template is assigned, so the empty path must manage without them. The icon
// starts inactive to prove that showing switches it on.
TEST(CrossSnap, EmptyListShowsTheGamesOwnIconInsteadOfThePager) {
  World world;
  SceneNode* host = world.CreateNode("ComingSoon");
  SceneNode* pager = host->CreateChild("Pager");
  SceneNode* icon = host->CreateChild("MyIcon");
  icon->SetActive(false);
  auto* snap = host->AddComponent<CrossSnapAdController>();
  snap->SnapAdObj = pager;
  snap->MyIconGame = icon;
  snap->Show(std::vector<ItemSnapAdEntity>{});
  EXPECT_FALSE(pager->ActiveSelf());
  EXPECT_TRUE(icon->ActiveSelf());
  // An absent list is handled like an empty one, so the pager stays hidden.
  snap->Show(std::nullopt);
  EXPECT_FALSE(pager->ActiveSelf());
}

}  // namespace
}  // namespace crease
