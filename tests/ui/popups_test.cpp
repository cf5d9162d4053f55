// The popups and their registry, driven through their buttons as a player would.
#include <gtest/gtest.h>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui/box_5_star.h"
#include "ui/hud_fixture.h"
#include "ui/popup_add_gem.h"
#include "ui/popup_alert.h"
#include "ui/popup_controller.h"
#include "ui/popup_debug.h"
#include "ui/popup_gdpr.h"
#include "ui/popup_loading.h"
#include "ui/popup_no_internet.h"
#include "ui/popup_rate.h"
#include "ui/popup_setting.h"
#include "ui/popup_theme.h"
#include "ui/popup_update_new_version.h"
#include "ui/star_rate.h"
#include "ui/ui_game_controller.h"

namespace crease {
namespace {

// Drives each popup through a started HUD: a test shows it, runs a frame, clicks a button by its
// scene path, then checks the popup's active state and the data behind it. ShowAndBind has to come
// before the first click, because the buttons are bound in that frame. Two ways of disappearing
// are told apart throughout: a close button raises CloseCallback, while hiding in code does not.
// Gems, settings and user data are shared through DataManager and the preference store, so SetUp
// starts the HUD afresh for each test.
struct Popups : HudFixture {
  void SetUp() override {
    HudFixture::SetUp();
    Start();
  }
  // Shows a popup and lets its first frame bind its buttons.
  template <class P>
  P* ShowAndBind(P* popup) {
    popup->Show();
    Frames(1);
    return popup;
  }
  // Reads the stars in ArrStar order, so index 0 is the first star and a whole row can be compared
  // in one check.
  std::vector<bool> LitStars(Box5Star* stars) const {
    std::vector<bool> lit;
    for (auto& s : stars->ArrStar) lit.push_back(s->IsLit());
    return lit;
  }
};

TEST_F(Popups, RegistryHoldsEveryPopupAndHideAllRaisesNoCloseSignal) {
  EXPECT_TRUE(popups->PopupAddGem && popups->PopupSetting && popups->PopupRate && popups->PopupGDPR &&
              popups->PopupUpdateNewVersion && popups->PopupNoInternet && popups->PopupLoading &&
              popups->PopupTheme && popups->PopupAlert && popups->PopupDebug);
  ShowAndBind(popups->PopupRate.Get());
  ShowAndBind(popups->PopupLoading.Get());
  int closes = 0;
  popups->PopupRate->CloseCallback.AddListener([&] { ++closes; });
  popups->HideAll();
  // Walks every child of the registry's node, not just the two popups shown above, so one that
  // HideAll misses is reported by name.
  for (SceneNode* child : popups->Node()->Children()) EXPECT_FALSE(child->ActiveSelf()) << child->Name();
  EXPECT_EQ(closes, 0);
}

TEST_F(Popups, CloseButtonRaisesTheSignalOnceThenHides) {
  PopupRate* rate = ShowAndBind(popups->PopupRate.Get());
  int closes = 0;
  bool activeWhenRaised = false;
  rate->CloseCallback.AddListener([&] {
    ++closes;
    // Sampled inside the listener because the order matters: after the click the popup is hidden
    // either way, and only this shows that the signal came first.
    activeWhenRaised = rate->Node()->ActiveSelf();
  });
  ASSERT_TRUE(Click("Popups/PopupRate/Main/BtnClose"));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(activeWhenRaised);
  EXPECT_FALSE(Active("Popups/PopupRate"));
}

TEST_F(Popups, ShowingPunchesThePanelAndSettlesAtItsSize) {
  PopupBase* alert = popups->PopupAlert.Get();
  alert->Show();
  // Five frames land in the middle of the punch, when the scale must differ from 1.
  Frames(5);
  EXPECT_NE(Find("Popups/PopupAlert/Main")->LocalScale().x, 1.0f);
  alert->Show();  // again while punching: starts over from the rest size
  // Long enough for the restarted punch to end. Had the second Show taken the mid-punch scale as
  // the rest size, the panel would settle at something other than 1.
  Seconds(0.35);
  EXPECT_FLOAT_EQ(Find("Popups/PopupAlert/Main")->LocalScale().x, 1.0f);
}

TEST_F(Popups, StarRatingLightsTheFirstKStars) {
  struct Case {
    // Taps are star numbers from 1, and the last one decides: 3 then 1 leaves one star, so a lower
    // tap also puts stars out. The empty list checks that nothing is lit without a tap.
    std::vector<int> taps;
    int count;
  } cases[] = {{{3}, 3}, {{3, 1}, 1}, {{5}, 5}, {{2, 4, 2}, 2}, {{}, 0}};
  PopupRate* rate = ShowAndBind(popups->PopupRate.Get());
  Box5Star* stars = rate->Box5Star.Get();
  ASSERT_EQ(stars->ArrStar.size(), 5u);
  for (const Case& c : cases) {
    // The same popup serves all cases, so each Show must also clear the count left by the case
    // before.
    rate->Show();  // a fresh showing starts with no star
    EXPECT_EQ(stars->GetNumStar(), 0);
    for (int k : c.taps) ASSERT_TRUE(Click("Popups/PopupRate/Main/Stars/Star" + std::to_string(k)));
    EXPECT_EQ(stars->GetNumStar(), c.count);
    std::vector<bool> expected(5, false);
    // A count of 2 expects lit, lit, then three unlit.
    for (int i = 0; i < c.count; ++i) expected[i] = true;
    EXPECT_EQ(LitStars(stars), expected);
  }
}

TEST_F(Popups, StarsStartUnlit) {
  ShowAndBind(popups->PopupRate.Get());
  Frames(1);
  EXPECT_EQ(LitStars(popups->PopupRate->Box5Star.Get()), std::vector<bool>(5, false));
}

TEST_F(Popups, RatingMarksTheSettingAndHides) {
  PopupRate* rate = ShowAndBind(popups->PopupRate.Get());
  int saves = 0;
  DataManager::Instance().OnSettingChangeCallback.push_back([&] { ++saves; });
  int closes = 0;
  rate->CloseCallback.AddListener([&] { ++closes; });
  ASSERT_TRUE(Click("Popups/PopupRate/Main/Stars/Star4"));
  ASSERT_TRUE(Click("Popups/PopupRate/Main/BtnRate"));
  EXPECT_TRUE(DataManager::Instance().SettingData.HasRate());
  EXPECT_EQ(saves, 1);
  // Rating hides the popup without going through its close signal, so close listeners must not
  // count on hearing about it.
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(Active("Popups/PopupRate"));
  // Looks at the stored text as well as the object in memory. A missing entry becomes an empty
  // string and fails the search.
  EXPECT_NE(store.Get("SettingData").value_or("").find("\"HasRate\":true"), std::string::npos);
}

TEST_F(Popups, LoadingHidesTenSecondsAfterItsLatestShow) {
  PopupLoading* loading = popups->PopupLoading.Get();
  loading->Show();
  Seconds(6);
  loading->Show();
  const double second = world->Time();
  // The first Show was 6 seconds earlier, so its own ten seconds would run out 4 seconds after
  // this second one. Still being active at 9.9 proves that the wait was restarted.
  RunUntil(second, 9.9);
  EXPECT_TRUE(Active("Popups/PopupLoading"));
  RunUntil(second, 10.05);
  EXPECT_FALSE(Active("Popups/PopupLoading"));
}

TEST_F(Popups, AlertShowsItsMessageAndOkCloses) {
  PopupAlert* alert = popups->PopupAlert.Get();
  alert->Show("You need reach level 30 to unlock theme!");
  Frames(1);
  EXPECT_EQ(TextOf("Popups/PopupAlert/Main/DescText"), "You need reach level 30 to unlock theme!");
  ASSERT_TRUE(Click("Popups/PopupAlert/Main/BtnOk"));
  EXPECT_FALSE(Active("Popups/PopupAlert"));
}

TEST_F(Popups, AddGemsShowsTheOfferAndItsRewardFliesTheGems) {
  ConfigGame::GemByWatchAd = 60;
  SetGems(5);
  PopupAddGem* add = ShowAndBind(popups->PopupAddGem.Get());
  EXPECT_EQ(TextOf("Popups/PopupAddGem/Main/GemText"), "+60");
  // No ad policy in this run: the request grants nothing and the popup stays.
  ASSERT_TRUE(Click("Popups/PopupAddGem/Main/BtnWatchAd"));
  Frames(2);
  EXPECT_EQ(Gems(), 5);
  EXPECT_TRUE(Active("Popups/PopupAddGem"));
  // Calls the reward handler directly, since the click granted nothing. The balance rises at once,
  // 5 + 60 = 65, while the HUD's counter is checked only after the gems have had time to fly.
  add->HandleRewardAddGem();
  EXPECT_EQ(Gems(), 65);
  EXPECT_FALSE(Active("Popups/PopupAddGem"));
  Seconds(2.1);
  EXPECT_EQ(hud->CurrentGem(), 65);
}

TEST_F(Popups, DebugGemButtonsGiveAndTakeAThousand) {
  SetGems(300);
  ShowAndBind(popups->PopupDebug.Get());
  ASSERT_TRUE(Click("Popups/PopupDebug/Main/BtnAddGem"));
  EXPECT_EQ(Gems(), 1300);
  ASSERT_TRUE(Click("Popups/PopupDebug/Main/BtnDiffGem"));
  ASSERT_TRUE(Click("Popups/PopupDebug/Main/BtnDiffGem"));
  // 1300 less 1000 leaves 300, and the second take stops at 0 instead of going to -700.
  EXPECT_EQ(Gems(), 0);
}

TEST_F(Popups, DebugGotoWithABadNumberChangesNothingAndStaysOpen) {
  ShowAndBind(popups->PopupDebug.Get());
  InputField* field = Find("Popups/PopupDebug/Main/InputLevel")->GetComponent<InputField>();
  // The field keeps digits and a leading minus only, so these are what a player can leave in it.
  for (const char* text : {"", "-"}) {
    SCOPED_TRACE(text);
    field->SetTextWithoutNotify(text);
    // A new capture for each text, so an error logged for the empty field cannot pass for the one
    // expected from the lone minus.
    ScopedLogCapture log;
    ASSERT_TRUE(Click("Popups/PopupDebug/Main/BtnGoto"));
    EXPECT_TRUE(Active("Popups/PopupDebug"));
    EXPECT_EQ(DataManager::Instance().UserData.CurrentLevel(), 0);
    bool logged = false;
    for (auto& line : log.Sink().Lines()) logged |= line.level == LogLevel::Error;
    EXPECT_TRUE(logged);
  }
  // A whole number closes the popup (whether or not the level progression takes it).
  ASSERT_TRUE(field->SetTextAsTyped("12"));
  ASSERT_TRUE(Click("Popups/PopupDebug/Main/BtnGoto"));
  EXPECT_FALSE(Active("Popups/PopupDebug"));
}

TEST_F(Popups, ConsentAcceptIsStoredAndCloses) {
  ShowAndBind(popups->PopupGDPR.Get());
  ASSERT_TRUE(Click("Popups/PopupGDPR/Main/BtnAccpet"));
  EXPECT_TRUE(DataManager::Instance().UserData.IsAcceptGDPR());
  // The consent must reach the store too, not only the UserData object.
  EXPECT_NE(store.Get("UserData").value_or("").find("\"IsAcceptGDPR\":true"), std::string::npos);
  EXPECT_FALSE(Active("Popups/PopupGDPR"));
}

TEST_F(Popups, NoConnectionOkCloses) {
  ShowAndBind(popups->PopupNoInternet.Get());
  ASSERT_TRUE(Click("Popups/PopupNoInternet/Main/BtnOk"));
  EXPECT_FALSE(Active("Popups/PopupNoInternet"));
}

TEST_F(Popups, SettingsStripFollowsTheSwitch) {
  for (bool strip : {false, true}) {
    SCOPED_TRACE(strip);
    // Rebuilds the fixture by hand so each value meets a popup that has never been shown. The
    // calls stay paired, as the framework runs SetUp before the body and TearDown after it.
    TearDown();
    SetUp();
    // Set after SetUp and before the popup is shown, so this value is in force at its first
    // showing.
    ConfigGame::EnableCrossAdScroll = strip;
    ShowAndBind(popups->PopupSetting.Get());
    EXPECT_EQ(Active("Popups/PopupSetting/Main/CrossScrollAd"), strip);
  }
}

TEST_F(Popups, HudButtonsOpenTheirPopups) {
  Seconds(0.9);
  ASSERT_TRUE(Click("UIGame/Safe/BtnSetting"));
  EXPECT_TRUE(Active("Popups/PopupSetting"));
  // The settings popup is still open here, so the gem box must stay clickable beside it.
  ASSERT_TRUE(Click("UIGame/Safe/BtnGemBox"));
  EXPECT_TRUE(Active("Popups/PopupAddGem"));
}

}  // namespace
}  // namespace crease
