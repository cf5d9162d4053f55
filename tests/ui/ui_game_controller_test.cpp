/*
 * Drives the in-game HUD through its states (opening, playing, level won, theme run) and reads
 * back which nodes are active, what they say and what the balance is. Each test gets a scene from
 * the fixture, sets the config flags it varies before Start, then calls the controller or clicks a
 * button and lets scene time pass. Delays are pinned by looking shortly before and shortly after
 * the expected moment, so a changed duration in the HUD shows up here. Gem rewards are checked
 * through the balance, which must change once per level end.
 */
#include "ui/ui_game_controller.h"

#include <gtest/gtest.h>

#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "flow/main_controller.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/my_func.h"
#include "ui/button_claim_more.h"
#include "ui/hud_fixture.h"
#include "ui/popup_controller.h"

namespace crease {
namespace {

using Hud = HudFixture;

const std::string kSafe = "UIGame/Safe/";
const std::string kNext = kSafe + "BtnNext";
const std::string kNextPermanent = kSafe + "BtnNextPermanent";
const std::string kClaim = kSafe + "BtnClaimMore";
const std::string kGemText = kSafe + "BtnGemBox/GemText";

TEST_F(Hud, RegistersWithTheRootAndStartsWithTheBalance) {
  SetGems(1234);
  Start();
  EXPECT_EQ(root->UIGame.Get(), hud);
  EXPECT_EQ(root->Popup.Get(), popups);
  EXPECT_EQ(TextOf(kGemText), MyFunc::FormatMoney(1234));
  // Three times the 25 gems of a level win.
  EXPECT_EQ(TextOf(kClaim + "/Reward/GemClaimMoreText"), "75");
}

TEST_F(Hud, OpeningPopsTheTopButtonsInHalfASecondAfterTheFirstFrame) {
  Start();
  Frames(1);
  EXPECT_FALSE(Active(kSafe + "BtnSetting"));
  EXPECT_FALSE(Active(kSafe + "BtnGemBox"));
  Seconds(0.5);
  EXPECT_TRUE(Active(kSafe + "BtnSetting"));
  EXPECT_TRUE(Active(kSafe + "BtnGemBox"));
  Seconds(0.35);
  // The buttons become active before they reach full size, hence the second wait.
  EXPECT_FLOAT_EQ(Find(kSafe + "BtnSetting")->LocalScale().x, 1.0f);
}

TEST_F(Hud, WithoutGemsInTheGameTheGemBoxStaysHidden) {
  ConfigGame::EnableMoneyInGame = false;
  Start();
  Seconds(1);
  EXPECT_TRUE(Active(kSafe + "BtnSetting"));
  EXPECT_FALSE(Active(kSafe + "BtnGemBox"));
}

// Latest versions 0 and 1 bring no update popup and 2 does, so an equal or older number must stay
// silent. The consent popup needs both GDPR enabled and consent not yet given.
TEST_F(Hud, StartUpPopupsFollowTheVersionAndTheConsent) {
  struct Case {
    int latestVersion;
    bool enableGdpr, accepted;
    bool update, consent;
  } cases[] = {
      {1, false, false, false, false},
      {0, false, false, false, false},
      {2, false, false, true, false},
      {1, true, false, false, true},
      {1, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.latestVersion << " gdpr " << c.enableGdpr);
    // A fresh fixture for each row, since these popups are decided as the HUD starts.
    TearDown();
    SetUp();
    ConfigGame::LastestVersionCode = c.latestVersion;
    ConfigGame::EnableGDPR = c.enableGdpr;
    DataManager::Instance().UserData.SetIsAcceptGDPR(c.accepted);
    Start();
    Seconds(0.6);
    EXPECT_EQ(Active("Popups/PopupUpdateNewVersion"), c.update);
    EXPECT_EQ(Active("Popups/PopupGDPR"), c.consent);
  }
}

TEST_F(Hud, DebugAidsShowOnlyInDevelopmentBuilds) {
  for (bool hideDebug : {true, false}) {
    SCOPED_TRACE(hideDebug);
    TearDown();
    SetUp();
    ConfigDebug::DisableAllDebugForBuild = hideDebug;
    Start();
    EXPECT_EQ(Active(kSafe + "BtnDebug"), !hideDebug);
    hud->SetUIOnWin();
    EXPECT_EQ(Active(kSafe + "BtnReplay"), !hideDebug);
  }
}

TEST_F(Hud, PlayingStateShowsTheHintAndHidesTheLevelEnd) {
  Start();
  // Four seconds of level end come first so that its late buttons have had time to appear.
  // SetUIOnPlaying must then clear them itself: the checks follow with no frame in between.
  hud->SetUIOnWin();
  Seconds(4);
  hud->SetUIOnPlaying();
  for (const char* hidden : {"BtnNext", "BtnNextPermanent", "BtnClaimMore", "BoxGemWin", "BtnKeepIt", "BtnLoseIt",
                             "IconThemeObj", "ProcessTheme", "ThemeUnlockedEff"})
    EXPECT_FALSE(Active(kSafe + hidden)) << hidden;
  EXPECT_FALSE(Active("UIGame/BgBlur"));
  EXPECT_TRUE(Active(kSafe + "TapToFold"));
  EXPECT_FLOAT_EQ(Find(kSafe + "TapToFold")->GetComponent<CanvasGroup>()->Alpha, 0.2f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(Find(kSafe + "TapToFold")->GetComponent<CanvasGroup>()->Alpha, 1.0f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Find(kSafe + "LeftDock/BtnTheme")->LocalPosition().x, 95.0f);
}

TEST_F(Hud, FirstTapHidesTheHintAfterItsFadeAndSlidesTheThemeButtonOut) {
  Start();
  hud->SetUIOnPlaying();
  Seconds(0.6);
  hud->FirstTapToFoldDone();
  // At 0.1 seconds the hint is still fading and has to stay active; by 0.25 it is gone. The theme
  // button takes longer and is checked at 0.55 in all.
  Seconds(0.1);
  EXPECT_TRUE(Active(kSafe + "TapToFold"));
  Seconds(0.15);
  EXPECT_FALSE(Active(kSafe + "TapToFold"));
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Find(kSafe + "LeftDock/BtnTheme")->LocalPosition().x, -95.0f);
}

TEST_F(Hud, HintStaysHiddenOnTheLastLevels) {
  DataManager::Instance().UserData.SetCurrentLevel(214);
  Start();
  hud->SetUIOnPlaying();
  EXPECT_FALSE(Active(kSafe + "TapToFold"));
}

TEST_F(Hud, TitlesNameTheLevelOrTheThemeRun) {
  Start();
  // SetLevelTitle takes a zero-based index and shows it plus one: 41 reads "LEVEL 42".
  hud->SetLevelTitle(0);
  EXPECT_EQ(TextOf(kSafe + "LevelTitle"), "LEVEL 1");
  hud->SetLevelTitle(41);
  EXPECT_EQ(TextOf(kSafe + "LevelTitle"), "LEVEL 42");
  // One level of the run is done, which lights the second dot and leaves the third one locked.
  DataManager::Instance().SaveGameData.ThemeProgressCurrentNumLevel = 1;
  hud->SetUIOnThemeProgressPlaying();
  EXPECT_EQ(TextOf(kSafe + "LevelTitle"), "UNLOCK THEME");
  EXPECT_TRUE(Active(kSafe + "ProcessTheme"));
  EXPECT_EQ(Find(kSafe + "ProcessTheme/Dot2")->GetComponent<Image>()->Sprite, "Sprites/UI/icon_unlock_theme_start");
  EXPECT_EQ(Find(kSafe + "ProcessTheme/Dot3")->GetComponent<Image>()->Sprite, "Sprites/UI/icon_lock_theme_start");
}

// --- the level end's timeline --------------------------------------------------------------

struct Checkpoint {
  double at;  // seconds after the level end began
  bool claim, next, permanent;
};

// One row of the level end's timetable. Checkpoints must be in ascending time, because the test
// moves a single world forward from one to the next.
struct WinCase {
  const char* name;
  bool autoNext, permanentNext, money;
  int claimFromLevel;  // LevelStartShowButtonClaim
  std::vector<Checkpoint> checkpoints;
};

class WinRoutine : public HudFixture, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinRoutine, ShowsTheButtonsAtTheirTimes) {
  const WinCase& c = GetParam();
  ConfigGame::IsAutoGotoNextLevel = c.autoNext;
  ConfigGame::IsNoThanksPermanentShow = c.permanentNext;
  ConfigGame::EnableMoneyInGame = c.money;
  ConfigGame::LevelStartShowButtonClaim = c.claimFromLevel;
  // With the stored level at 3, a claim threshold of 4 still shows the claim button and 5 does
  // not, so the threshold is compared with one more than the stored level.
  DataManager::Instance().UserData.SetCurrentLevel(3);
  Start();
  hud->SetUIOnPlaying();
  hud->SetUIOnWin();
  EXPECT_TRUE(Active(kSafe + "BoxGemWin"));
  EXPECT_EQ(TextOf(kSafe + "BoxGemWin/BoxGemWinText"), " +25");
  // Checkpoints are measured from this moment, not from one another, so rounding to whole frames
  // does not add up along the list.
  const double start = world->Time();
  for (const Checkpoint& p : c.checkpoints) {
    RunUntil(start, p.at);
    SCOPED_TRACE(::testing::Message() << "t = " << p.at);
    EXPECT_EQ(Active(kClaim), p.claim);
    EXPECT_EQ(Active(kNext), p.next);
    EXPECT_EQ(Active(kNextPermanent), p.permanent);
  }
}

// Claim is due at 1.5 seconds. The next button follows at 3.5 when claim is shown and at 3.0 when
// it is not, because gems are off or the level is too low. The permanent next button comes with
// claim at 1.5 and replaces the late one. Auto next shows none of the three.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinRoutine,
    ::testing::Values(
        WinCase{"ClaimThenLateNext", false, false, true, 0,
                {{1.45, false, false, false}, {1.55, true, false, false}, {3.45, true, false, false},
                 {3.55, true, true, false}}},
        WinCase{"MoneyOffNextAtThree", false, false, false, 0,
                {{1.55, false, false, false}, {2.95, false, false, false}, {3.05, false, true, false}}},
        WinCase{"BelowClaimLevelNextAtThree", false, false, true, 5,
                {{1.55, false, false, false}, {2.95, false, false, false}, {3.05, false, true, false}}},
        WinCase{"AtClaimLevelClaimShows", false, false, true, 4, {{1.55, true, false, false}, {3.55, true, true, false}}},
        WinCase{"PermanentNextEarlyAndNoLateNext", false, true, true, 0,
                {{1.45, false, false, false}, {1.55, true, false, true}, {5.0, true, false, true}}},
        WinCase{"AutoNextShowsNothing", true, false, true, 0,
                {{1.55, false, false, false}, {3.6, false, false, false}}}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

TEST_F(Hud, LevelCompleteBannerShowsAtOneSecondWithTheAdvancedLevel) {
  DataManager::Instance().UserData.SetCurrentLevel(6);
  Start();
  hud->SetUIOnWin();
  // The level progression advances the level right after the win.
  DataManager::Instance().UserData.SetCurrentLevel(7);
  const double start = world->Time();
  RunUntil(start, 0.95);
  EXPECT_FALSE(Active(kSafe + "LevelCompleteEff"));
  RunUntil(start, 1.05);
  EXPECT_TRUE(Active(kSafe + "LevelCompleteEff"));
  // The banner reads the level when it appears, one second in, not when the win is reported;
  // reading it at the win would give "LEVEL 6".
  EXPECT_EQ(TextOf(kSafe + "LevelCompleteEff/LevelNameText"), "LEVEL 7");
}

TEST_F(Hud, AutoNextPaysTheLevelRewardTwoSecondsIn) {
  ConfigGame::IsAutoGotoNextLevel = true;
  SetGems(10);
  Start();
  hud->SetUIOnWin();
  const double start = world->Time();
  // The reward of 25 falls between 1.95 and 2.05 seconds and takes the balance from 10 to 35.
  RunUntil(start, 1.95);
  EXPECT_EQ(Gems(), 10);
  RunUntil(start, 2.05);
  EXPECT_EQ(Gems(), 35);
  EXPECT_FALSE(Active(kSafe + "BoxGemWin"));
}

TEST_F(Hud, NextButtonPaysTheLevelRewardOnceEvenWhenPressedTwice) {
  ConfigGame::IsNoThanksPermanentShow = true;
  SetGems(10);
  Start();
  hud->SetUIOnWin();
  Seconds(1.6);
  ASSERT_TRUE(Click(kNextPermanent));
  // The result of this second press is not asserted, since the button may no longer take it. With
  // the direct call below there are three requests to leave the level: 35 means one was paid, 60
  // would mean two.
  Click(kNextPermanent);
  hud->GotoNextLevel(ConfigGame::GemWinLevel);
  Seconds(1);
  EXPECT_EQ(Gems(), 35);
}

TEST_F(Hud, LeavingWithoutGemsInTheGameAddsNothing) {
  ConfigGame::EnableMoneyInGame = false;
  SetGems(10);
  Start();
  hud->SetUIOnWin();
  Seconds(3.1);
  ASSERT_TRUE(Click(kNext));
  Seconds(2);
  EXPECT_EQ(Gems(), 10);
  EXPECT_TRUE(Active(kSafe + "BoxGemWin"));
}

TEST_F(Hud, ClaimMoreAfterTheRewardHidesBothNextButtonsAndPaysThreeTimes) {
  SetGems(0);
  Start();
  hud->SetUIOnWin();
  Seconds(1.6);
  auto* claim = Find(kClaim)->GetComponent<ButtonClaimMore>();
  EXPECT_EQ(TextOf(kClaim + "/ClaimText"), "CLAIM X3");
  EXPECT_FLOAT_EQ(Find(kClaim + "/ClaimText")->LocalPosition().x, 50.0f);
  // Without an ad policy the first press requests nothing and nothing follows.
  ASSERT_TRUE(Click(kClaim));
  Seconds(0.1);
  EXPECT_EQ(TextOf(kClaim + "/ClaimText"), "CLAIM X3");
  // Stands in for the ad's reward. The button turns from asking for an ad into a plain claim, and
  // the next buttons are held back from here on.
  claim->HandleRewardClaimMore();
  EXPECT_EQ(TextOf(kClaim + "/ClaimText"), "CLAIM");
  EXPECT_FALSE(Active(kClaim + "/IconAd"));
  EXPECT_EQ(TextOf(kSafe + "BoxGemWin/BoxGemWinText"), "+75");
  EXPECT_TRUE(hud->IsNoNeedShowNoThank());
  Seconds(3);  // past the late next button's time
  EXPECT_FALSE(Active(kNext));
  EXPECT_FALSE(Active(kNextPermanent));
  // With the ad icon gone the text moves from 50 back to the middle.
  EXPECT_FLOAT_EQ(Find(kClaim + "/ClaimText")->LocalPosition().x, 0.0f);
  ASSERT_TRUE(Click(kClaim));
  Seconds(2.5);
  EXPECT_EQ(Gems(), 75);
  EXPECT_FALSE(Active(kClaim));
}

TEST_F(Hud, ThemeUnlockPanelComesAfterOnePointTwoSeconds) {
  GameInfo::CurrentThemeProcessIdForGot = 2;
  Start();
  hud->SetUIOnWinThemeProgress();
  EXPECT_EQ(TextOf(kSafe + "LevelTitle"), "UNLOCK THEME");
  Seconds(1.15);
  EXPECT_FALSE(Active(kSafe + "BtnKeepIt"));
  Seconds(0.1);
  for (const char* shown : {"BtnKeepIt", "BtnLoseIt", "IconThemeObj", "ThemeUnlockedEff"})
    EXPECT_TRUE(Active(kSafe + shown)) << shown;
  EXPECT_TRUE(Active("UIGame/BgBlur"));
  EXPECT_EQ(Find(kSafe + "IconThemeObj/IconTheme")->GetComponent<Image>()->Sprite, "Sprites/Themes/icon_sea");
}

TEST_F(Hud, BannerBackdropCoversTheSafeInsetAndTheBanner) {
  world->GetInput().SetSafeArea(0, 0, 0, 60);
  world->GetInput().SetScreenSize(540, 960);  // half the reference: scale 0.5
  Start();
  hud->SetSizeBannerAd(100);
  auto* rect = RectTransform::Of(Find("UIGame/PanelBannerAd"));
  EXPECT_FLOAT_EQ(rect->SizeDelta.x, 0.0f);
  // The inset and the banner are in screen pixels, so the scale converts them: 160 / 0.5 = 320
  // canvas units, and the extra 10 makes 330.
  EXPECT_FLOAT_EQ(rect->SizeDelta.y, (60 + 100) / 0.5f + 10);
}

TEST_F(Hud, LoadingIndicatorFollowsTheRewardedAdRequest) {
  Start();
  hud->StartLoadingWatchRewardAd();
  EXPECT_TRUE(Active("Popups/PopupLoading"));
  hud->StopLoadingWatchRewardAd();
  EXPECT_FALSE(Active("Popups/PopupLoading"));
}

}  // namespace
}  // namespace crease
