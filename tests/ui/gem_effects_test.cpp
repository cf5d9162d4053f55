// The gem counter's count-up and the flying gem icons with their pool.
#include <gtest/gtest.h>

#include "flow/main_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "puzzle/my_func.h"
#include "ui/hud_fixture.h"
#include "ui/ui_game_controller.h"

namespace crease {
namespace {

const std::string kGemText = "UIGame/Safe/BtnGemBox/GemText";

// The expected counts fit one icon per five gems, rounded up, as far as 104 gems: 26 gives 6 and
// 104 gives 21. At 105 the step coarsens and the count falls to 11, so more gems can mean fewer
// icons.
TEST(CoinIconCount, OneIconPerFewGemsAndNeverMoreThanTwentyOne) {
  struct Case {
    int gems, icons;
  } cases[] = {{0, 0},    {-5, 0},   {3, 1},     {5, 1},     {25, 5},     {26, 6},     {75, 15},  {100, 20},
               {104, 21}, {105, 11}, {300, 15},  {400, 20},  {401, 21},   {1000, 20},  {1010, 21}, {1500, 20},
               {2001, 21}, {99999, 21}};
  for (const Case& c : cases) EXPECT_EQ(UIGameController::CoinIconCount(c.gems), c.icons) << c.gems << " gems";
}

// Both counters match direct children of the HUD's node by name. A landed icon stays there
// inactive for reuse, so ActiveIcons sees those in flight while IconNodes adds the pooled ones.
// Nodes already being destroyed count in neither.
struct GemEffects : HudFixture {
  int ActiveIcons() const {
    int n = 0;
    for (SceneNode* child : hud->Node()->Children())
      if (child->Name() == "IconGem" && child->ActiveSelf() && !child->IsDestroying()) ++n;
    return n;
  }
  int IconNodes() const {
    int n = 0;
    for (SceneNode* child : hud->Node()->Children())
      if (child->Name() == "IconGem" && !child->IsDestroying()) ++n;
    return n;
  }
  Vec3 Start_() const { return Find("UIGame/Safe/BoxGemWin/IconGemInBoxWin")->Position(); }
};

// The balance is credited inside the call, before a frame runs; only the label lags. It holds 100
// for one second and climbs during the next, hence the looks at 0.95, 1.5 and 2.05 s. All are
// measured from one stored start, so frame overshoot does not add up.
TEST_F(GemEffects, RewardCountsUpOneSecondLaterOverOneSecond) {
  SetGems(100);
  Start();
  hud->EffCoinFlying(50, Vec3(540, 960, 0), false);
  EXPECT_EQ(Gems(), 150);
  const double start = world->Time();
  RunUntil(start, 0.95);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(100));
  RunUntil(start, 1.5);
  const std::string mid = TextOf(kGemText);
  EXPECT_NE(mid, MyFunc::FormatMoney(100));
  EXPECT_NE(mid, MyFunc::FormatMoney(150));
  RunUntil(start, 2.05);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(150));
  EXPECT_FALSE(hud->IsCountingUp());
}

TEST_F(GemEffects, SecondRewardStopsTheFirstCountUpAndCountsOnFromItsTarget) {
  SetGems(0);
  Start();
  hud->EffCoinFlying(25, Vec3(540, 960, 0), false);
  Seconds(0.5);
  hud->EffCoinFlying(75, Vec3(540, 960, 0), false);
  EXPECT_EQ(hud->CurrentGem(), 100);
  const double second = world->Time();
  RunUntil(second, 0.9);  // the first would be counting by now; the second has not begun
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(0));
  // The second count starts from the first one's target, 25, although the label still showed 0.
  // Two hundredths into the climb to 100 it must be at 25 or a little above.
  RunUntil(second, 1.02);
  const int shown = std::stoi(TextOf(kGemText));
  EXPECT_GE(shown, 25);
  EXPECT_LT(shown, 40);
  RunUntil(second, 2.05);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(100));
}

TEST_F(GemEffects, GemChangeThroughTheRootShowsAtOnceAndStopsTheCountUp) {
  SetGems(10);
  Start();
  hud->EffCoinFlying(50, Vec3(540, 960, 0), false);
  Seconds(1.3);
  // At 1.3 s the count towards 60 is under way. The label must show 10 + 50 + 5 = 65 with no frame
  // in between, and the extra second passes the moment the old count would have ended on 60.
  root->AddGem(5);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(65));
  EXPECT_FALSE(hud->IsCountingUp());
  Seconds(1);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(65));
}

TEST_F(GemEffects, ZeroRewardFliesNothingAndKeepsTheCounter) {
  SetGems(40);
  Start();
  hud->ClaimMoneyWinEff(0);
  EXPECT_EQ(ActiveIcons(), 0);
  Seconds(2.1);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(40));
  EXPECT_EQ(Gems(), 40);
}

TEST_F(GemEffects, SilentFlightCreditsNothing) {
  SetGems(40);
  Start();
  hud->EffCoinFlying(25, Vec3(540, 960, 0), true);
  EXPECT_EQ(ActiveIcons(), 5);
  Seconds(2.1);
  EXPECT_EQ(Gems(), 40);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(40));
}

TEST_F(GemEffects, IconsScatterAroundTheStartFadeInAndLandOnTheCounter) {
  Start();
  const Vec3 from(540, 900, 0);
  hud->EffCoinFlying(75, from, true);
  ASSERT_EQ(ActiveIcons(), 15);
  for (SceneNode* icon : hud->Node()->Children()) {
    if (icon->Name() != "IconGem") continue;
    const Vec3 p = icon->Position();
    // Up to a tenth of the 1080 x 1920 screen to the left and down, more to the right and up.
    EXPECT_GE(p.x, from.x - 108 - 1e-3);
    // For this start x lies in 432 to 702 and y in 804 to 1130.4; the lower bounds carry a small
    // tolerance for rounding.
    EXPECT_LT(p.x, from.x + 162);
    EXPECT_GE(p.y, from.y - 96 - 1e-3);
    EXPECT_LT(p.y, from.y + 230.4f);
  }
  Seconds(0.45);
  for (SceneNode* icon : hud->Node()->Children()) {
    if (icon->Name() != "IconGem") continue;
    EXPECT_FLOAT_EQ(icon->GetComponent<Image>()->Color.a, 1.0f);
  }
  Seconds(0.45);  // 0.9 s: every icon is still before or in its flight (0.5-0.8 s delay + 0.8 s)
  EXPECT_EQ(ActiveIcons(), 15);
  // The latest icon leaves at 0.8 s and flies for 0.8 s, so 1.6 s is the last arrival.
  Seconds(0.75);  // 1.65 s: all have arrived
  EXPECT_EQ(ActiveIcons(), 0);
}

TEST_F(GemEffects, PoolKeepsTwentyIconsAndDestroysTheRest) {
  Start();
  hud->EffCoinFlying(25, Vec3(540, 900, 0), true);
  Seconds(1.7);
  EXPECT_EQ(hud->CoinPool().size(), 5u);
  EXPECT_EQ(IconNodes(), 5);

  // 1010 gems: 21 icons, the five pooled ones and sixteen new.
  hud->EffCoinFlying(1010, Vec3(540, 900, 0), true);
  EXPECT_EQ(ActiveIcons(), 21);
  EXPECT_EQ(IconNodes(), 21);
  Seconds(1.7);
  EXPECT_EQ(hud->CoinPool().size(), 20u);
  EXPECT_EQ(IconNodes(), 20);

  // With a full pool the twenty-first icon lives for one flight only.
  hud->EffCoinFlying(1010, Vec3(540, 900, 0), true);
  EXPECT_EQ(ActiveIcons(), 21);
  Seconds(1.7);
  Frames(1);
  EXPECT_EQ(hud->CoinPool().size(), 20u);
  EXPECT_EQ(IconNodes(), 20);
}

TEST_F(GemEffects, IconsArriveWhereTheCounterIs) {
  Start();
  hud->EffCoinFlying(5, Vec3(540, 900, 0), true);
  SceneNode* icon = nullptr;
  for (SceneNode* child : hud->Node()->Children())
    if (child->Name() == "IconGem") icon = child;
  ASSERT_NE(icon, nullptr);
  const Vec3 land = Find("UIGame/Safe/BtnGemBox/IconGemInBoxGetGem")->Position();
  // The cap of 200 frames, about 3.3 s, ends the loop if the icon never lands. The pointer stays
  // valid afterwards because a single icon fits in the pool and is only deactivated, keeping its
  // landing position.
  for (int i = 0; i < 200 && icon->ActiveSelf(); ++i) Frames(1);
  EXPECT_FALSE(icon->ActiveSelf());
  EXPECT_NEAR(glm::distance(icon->Position(), land), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace crease
