// The theme shop: its items by stat, buying, the ad offer, the locked alert, and the HUD's
// theme button and progress dots.
#include <gtest/gtest.h>

#include "data/config_debug.h"
#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui/button_theme.h"
#include "ui/hud_fixture.h"
#include "ui/item_theme.h"
#include "ui/popup_controller.h"
#include "ui/popup_theme.h"
#include "ui/process_theme.h"
#include "ui/theme_unlocked.h"
#include "ui/ui_game_controller.h"

namespace crease {
namespace {

const std::string kShop = "Popups/PopupTheme";
// The trailing slash lets a tile's name be appended directly. The same string, slash included, is
// passed to Find for the grid itself, so the path lookup has to accept it.
const std::string kContent = kShop + "/Bottom/Main/Scroll/Content/";
const std::string kThemeButton = "UIGame/Safe/LeftDock/BtnTheme";

// Sets the saved level but does not start the scene, so a test can still change gems, stats or
// flags before it calls Start. Open needs a started scene, and Item and Frame need an opened shop.
struct ThemeShop : HudFixture {
  void SetUp() override {
    HudFixture::SetUp();
    // Level 6 reached: theme 1 is owned, theme 2 (level 5, 40 gems) is reached, theme 3
    // (level 30) is not.
    DataManager::Instance().UserData.SetCurrentLevel(6);
  }
  // The wait lets the HUD's opening play before the theme button is pressed. A failed ASSERT_TRUE
  // leaves this helper only; the calling test carries on to its own checks.
  void Open() {
    Seconds(0.6);
    ASSERT_TRUE(Click(kThemeButton));
    Frames(1);  // the items bind their buttons
  }
  ItemTheme* Item(int id) const {
    SceneNode* n = Find(kContent + "Theme_" + std::to_string(id));
    return n ? n->GetComponent<ItemTheme>() : nullptr;
  }
  std::string Frame(int id) const { return Item(id)->ThemeIcon->Sprite; }
  SaveGameData& Save() const { return DataManager::Instance().SaveGameData; }
};

// At level 6 the three themes cover the three stats: theme 1 is owned (2), theme 2 asks for level
// 5 and is reached (1), theme 3 asks for level 30 and is locked (0).
TEST_F(ThemeShop, ListsTheEnabledThemesInTableOrderWithTheirStats) {
  Start();
  Open();
  std::vector<std::string> names;
  // A tile marked for destruction can still be among the children, so it is left out of the names.
  for (SceneNode* child : Find(kContent)->Children())
    if (!child->IsDestroying()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Theme_1", "Theme_2", "Theme_3"}));
  EXPECT_EQ(Item(1)->ThemeStat(), 2);
  EXPECT_EQ(Item(2)->ThemeStat(), 1);
  EXPECT_EQ(Item(3)->ThemeStat(), 0);
  EXPECT_EQ(Frame(1), "Sprites/UI/button_shop_theme_using");
  EXPECT_EQ(Frame(2), "Sprites/UI/button_shop_theme_unlock");
  EXPECT_EQ(Frame(3), "Sprites/UI/button_shop_theme_lock");
  EXPECT_TRUE(Active(kContent + "Theme_3/Lock"));
  EXPECT_FALSE(Active(kContent + "Theme_3/Icon"));
  EXPECT_FALSE(Active(kContent + "Theme_3/Action"));
  EXPECT_TRUE(Active(kContent + "Theme_2/Notify"));
  EXPECT_EQ(Item(2)->Icon->Sprite, "Sprites/Themes/icon_sea");
  EXPECT_FALSE(Active(kContent + "Theme_1/Action"));
  EXPECT_TRUE(Active(kContent + "Theme_1/Selected"));
  EXPECT_FALSE(Active(kContent + "Theme_2/Selected"));
}

// Each tile says what it is in words or figures, and the theme in use carries the one mark of
// the shop.
struct TileCase {
  const char* name;
  int stat2;           // stat stored for theme 2
  int gems;
  const char* words;   // theme 2's state line; empty while its buy or watch action shows
  const char* action;  // "Buy", "WatchAd" or ""
};

class ThemeTiles : public ThemeShop, public ::testing::WithParamInterface<TileCase> {};

// Theme 2 varies through its stored stat and the balance, both set before Start so that the tiles
// are drawn from them. Themes 1 and 3 stay the same and serve as the in-use and the locked sample.
TEST_P(ThemeTiles, ShowPictureNameAndStateInWordsOrFigures) {
  const TileCase& c = GetParam();
  Save().ListThemeStat.Set(2, c.stat2);
  SetGems(c.gems);
  Start();
  Open();
  EXPECT_EQ(TextOf(kContent + "Theme_1/Name"), "Meadow");
  EXPECT_EQ(TextOf(kContent + "Theme_1/State"), "IN USE");
  EXPECT_TRUE(Active(kContent + "Theme_1/Icon"));
  EXPECT_EQ(TextOf(kContent + "Theme_2/Name"), "Sea");
  EXPECT_TRUE(Active(kContent + "Theme_2/Icon"));
  // Copied into std::string so that == compares characters; on the raw pointers it would compare
  // addresses.
  const std::string words = c.words, action = c.action;
  EXPECT_EQ(Active(kContent + "Theme_2/State"), !words.empty());
  if (!words.empty()) {
    EXPECT_EQ(TextOf(kContent + "Theme_2/State"), words);
  }
  EXPECT_EQ(Active(kContent + "Theme_2/Action/Buy"), action == "Buy");
  EXPECT_EQ(Active(kContent + "Theme_2/Action/WatchAd"), action == "WatchAd");
  if (action == "Buy") {
    EXPECT_EQ(TextOf(kContent + "Theme_2/Action/Buy/MoneyText"), "40");
  }
  // Locked: the picture dimmed under the lock, and the level that reaches it.
  EXPECT_EQ(TextOf(kContent + "Theme_3/Name"), "Space");
  EXPECT_EQ(TextOf(kContent + "Theme_3/State"), "LEVEL 30");
  EXPECT_TRUE(Active(kContent + "Theme_3/Preview"));
  EXPECT_EQ(Find(kContent + "Theme_3/Preview")->GetComponent<Image>()->Sprite, "Sprites/Themes/icon_space");
  EXPECT_LT(Find(kContent + "Theme_3/Preview")->GetComponent<Image>()->Color.a, 1.0f);
  EXPECT_FALSE(Active(kContent + "Theme_1/Preview"));
  int marks = 0;
  for (int id : {1, 2, 3}) marks += Active(kContent + "Theme_" + std::to_string(id) + "/Selected") ? 1 : 0;
  EXPECT_EQ(marks, 1);
}

// Theme 2 costs 40: a balance of 40 still buys, 39 falls back to the ad, and an owned theme shows
// neither action even with 0 gems.
INSTANTIATE_TEST_SUITE_P(States, ThemeTiles,
                         ::testing::Values(TileCase{"ReachedGemsEnough", 1, 40, "", "Buy"},
                                           TileCase{"ReachedGemsShort", 1, 39, "", "WatchAd"},
                                           TileCase{"OwnedNotInUse", 2, 0, "OWNED", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// With few themes the panel is as tall as its rows; with more than the screen holds it stops
// below the top of the screen and the grid scrolls under a finger, coasting after a flick,
// without the tile under the finger taking the press.
TEST_F(ThemeShop, PanelFitsItsRowsAndScrollsWithMomentumWhenTheyDoNotFit) {
  world->GetInput().SetScreenSize(720, 1280);
  Start();
  Open();
  Seconds(0.6);
  auto* scroll = Find(kShop + "/Bottom/Main/Scroll")->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FLOAT_EQ(scroll->ScrollRange(), 0.0f);
  const UiRect view = RectTransform::Of(Find(kShop + "/Bottom/Main/Scroll"))->CanvasRect();
  const UiRect lastTile = RectTransform::Of(Find(kContent + "Theme_3"))->CanvasRect();
  // Canvas y grows upwards, so min.y is the lower edge and the difference is the gap below the
  // last tile.
  EXPECT_LT(lastTile.min.y - view.min.y, 40.0f) << "no empty band under the last row";
  popups->PopupTheme->Hide();
  Seconds(0.6);

  // Twenty more themes, ids 10 to 29, go into the table while the shop is hidden. The next Show
  // builds tiles for them, which makes the rows taller than the screen.
  for (int id = 10; id < 30; ++id)
    DataManager::Instance().ThemeDictionary.Set(id, ThemeEntity::Param{id, 200, 2, 100, {}, true});
  popups->PopupTheme->Show();
  Seconds(0.6);
  const float room = RectTransform::Of(Find(kShop))->Size().y;
  const float panel = RectTransform::Of(Find(kShop + "/Bottom/Main"))->Size().y;
  EXPECT_LE(panel, room);
  EXPECT_GT(panel, room - 100) << "as tall as the screen allows";
  ASSERT_GT(scroll->ScrollRange(), 1000.0f);

  // A flick up on the first tile.
  const int currentTheme = Save().CurrentThemeId;
  const Vec2 start = RectTransform::Of(Find(kContent + "Theme_1"))->ScreenCenter();
  Input& input = world->GetInput();
  input.QueuePointerDown(start);
  Frames(1);
  // Six moves of 40 pixels, one per frame, carry the finger 240 pixels up and give the scroll a
  // speed to keep at release. The release is queued at the same 240, so it adds no travel of its
  // own.
  for (int i = 1; i <= 6; ++i) {
    input.QueuePointerMove(start + Vec2(0, 40.0f * i));
    Frames(1);
  }
  input.QueuePointerUp(start + Vec2(0, 240));
  Frames(1);
  const float released = scroll->Offset();
  EXPECT_GT(released, 200.0f);
  Seconds(0.3);
  EXPECT_GT(scroll->Offset(), released + 50) << "it coasts on";
  Seconds(3);
  EXPECT_EQ(scroll->Velocity(), 0.0f);
  EXPECT_LE(scroll->Offset(), scroll->ScrollRange());
  EXPECT_EQ(Save().CurrentThemeId, currentTheme) << "the flick did not use the tile under the finger";
  EXPECT_TRUE(Active(kShop));
  // Opening again starts at the top.
  popups->PopupTheme->Hide();
  Seconds(0.6);
  popups->PopupTheme->Show();
  // Read with no frame in between, so Show itself has to reset the offset.
  EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

TEST_F(ThemeShop, ReopeningRebuildsTheList) {
  Start();
  Open();
  popups->PopupTheme->Hide();
  Seconds(0.6);
  popups->PopupTheme->Show();
  Frames(1);
  // If Show added to the old tiles instead of replacing them, the count would be 6. Tiles still
  // waiting for destruction are not counted.
  int items = 0;
  for (SceneNode* child : Find(kContent)->Children()) items += child->IsDestroying() ? 0 : 1;
  EXPECT_EQ(items, 3);
}

TEST_F(ThemeShop, ExactPriceOffersBuyingAndOneGemFewerOffersTheAd) {
  struct Case {
    int gems;
    bool buy;
  } cases[] = {{40, true}, {39, false}, {1000, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    // googletest calls SetUp and TearDown once per test, so the loop rebuilds the fixture by hand.
    // The first pass discards the unused one, and the last one is left for googletest to tear
    // down.
    TearDown();
    SetUp();
    SetGems(c.gems);
    Start();
    Open();
    EXPECT_EQ(Active(kContent + "Theme_2/Action/Buy"), c.buy);
    EXPECT_EQ(Active(kContent + "Theme_2/Action/WatchAd"), !c.buy);
    if (c.buy) {
      EXPECT_EQ(TextOf(kContent + "Theme_2/Action/Buy/MoneyText"), "40");
    }
  }
}

TEST_F(ThemeShop, BuyingWithExactlyThePriceOwnsUsesAndCloses) {
  SetGems(40);
  Start();
  Open();
  ASSERT_TRUE(Click(kContent + "Theme_2"));
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Item(2)->ThemeStat(), 2);
  EXPECT_EQ(*Save().ListThemeStat.Find(2), 2);
  EXPECT_EQ(Save().CurrentThemeId, 2);
  EXPECT_TRUE(Active(kShop));  // sliding out
  Seconds(0.55);
  EXPECT_FALSE(Active(kShop));
  EXPECT_FLOAT_EQ(Find(kThemeButton)->LocalPosition().x, ButtonTheme::ShownX);
}

TEST_F(ThemeShop, OneGemShortAsksForAnAdAndSpendsNothing) {
  SetGems(39);
  Start();
  Open();
  ASSERT_TRUE(Click(kContent + "Theme_2"));
  Seconds(0.6);
  EXPECT_EQ(Gems(), 39);
  EXPECT_EQ(Item(2)->ThemeStat(), 1);
  EXPECT_TRUE(Active(kShop));
}

TEST_F(ThemeShop, BalanceDroppedAfterTheListWasDrawnBuysNothing) {
  SetGems(40);
  Start();
  Open();
  SetGems(10);
  ScopedLogCapture log;
  // The tile was drawn with 40 gems, but the balance is now 10. Calling BuyTheme directly shows
  // that it checks the balance again at the moment of purchase and does not rely on what the tile
  // offers.
  Item(2)->BuyTheme();
  EXPECT_TRUE(log.Contains("Not Enough Money To Get Theme"));
  EXPECT_EQ(Gems(), 10);
  EXPECT_EQ(Item(2)->ThemeStat(), 1);
  EXPECT_TRUE(Active(kShop));
}

TEST_F(ThemeShop, AdRewardOwnsTheThemeWithoutSpending) {
  SetGems(5);
  Start();
  Open();
  // Called directly in place of a finished ad. It stores the theme as owned and puts it to use,
  // which the frame shows, and leaves the 5 gems alone.
  Item(2)->UpdateStatIsGot();
  EXPECT_EQ(Gems(), 5);
  EXPECT_EQ(*Save().ListThemeStat.Find(2), 2);
  EXPECT_EQ(Frame(2), "Sprites/UI/button_shop_theme_using");
}

TEST_F(ThemeShop, LockedThemeTellsTheLevelThatOpensIt) {
  Start();
  Open();
  ASSERT_TRUE(Click(kContent + "Theme_3"));
  EXPECT_TRUE(Active("Popups/PopupAlert"));
  EXPECT_EQ(TextOf("Popups/PopupAlert/Main/DescText"), "You need reach level 30 to unlock theme!");
  EXPECT_TRUE(Active(kShop));
}

TEST_F(ThemeShop, OwnedThemeIsUsedAtOnce) {
  Save().ListThemeStat.Set(2, 2);
  Start();
  Open();
  ASSERT_TRUE(Click(kContent + "Theme_2"));
  EXPECT_EQ(Save().CurrentThemeId, 2);
  Seconds(0.55);
  EXPECT_FALSE(Active(kShop));
}

TEST_F(ThemeShop, ThemeInUseIsMarkedWhateverItsStat) {
  Save().CurrentThemeId = 3;
  Start();
  Open();
  // The mark follows CurrentThemeId, not the stat: theme 3 is marked while its lock still shows,
  // and theme 1 goes without the mark although it is owned.
  EXPECT_TRUE(Active(kContent + "Theme_3/Selected"));
  EXPECT_TRUE(Active(kContent + "Theme_3/Lock"));
  EXPECT_FALSE(Active(kContent + "Theme_1/Selected"));
}

TEST_F(ThemeShop, EveryThemeShowsOwnedWithTheDevelopmentSwitch) {
  ConfigDebug::DisableAllDebugForBuild = false;
  ConfigDebug::UnlockAllTheme = true;
  Start();
  Open();
  for (int id : {1, 2, 3}) EXPECT_EQ(Item(id)->ThemeStat(), 2) << id;
}

TEST_F(ThemeShop, OpeningClearsTheNewThemeMarkAndTheButtonShowsItOnItsNextSlide) {
  Save().NotifyNewThemeUnlocked = true;
  Start();
  hud->SetUIOnPlaying();
  EXPECT_TRUE(Active(kThemeButton + "/IconNotify"));
  Open();
  EXPECT_FALSE(Save().NotifyNewThemeUnlocked);
  // Opening the shop also slides the theme button out. The saved flag is cleared by now, and the
  // button's own mark is checked once that slide is over.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(Find(kThemeButton)->LocalPosition().x, ButtonTheme::HiddenX);
  EXPECT_FALSE(Active(kThemeButton + "/IconNotify"));
}

TEST_F(ThemeShop, ShopSlidesUpByItsPanelHeightAndTheCloseButtonTurnsIn) {
  Start();
  Open();
  SceneNode* panel = Find(kShop + "/Bottom/Main");
  // The panel's y runs from -h/2 when closed to h/2 when open, a travel of one full height. For h
  // = 800 that is from -400 to 400.
  const float h = RectTransform::Of(panel)->Size().y;
  Seconds(0.55);
  EXPECT_NEAR(panel->LocalPosition().y, h / 2, 1e-3);
  EXPECT_NEAR(Find(kShop + "/Bottom/Main/BtnClose")->LocalEuler().z, 0.0f, 1e-3);
  ASSERT_TRUE(Click(kShop + "/Bottom/Main/BtnClose"));
  Seconds(0.55);
  EXPECT_NEAR(panel->LocalPosition().y, -h / 2, 1e-3);
  EXPECT_NEAR(Find(kShop + "/Bottom/Main/BtnClose")->LocalEuler().z, 60.0f, 1e-2);
  EXPECT_FALSE(Active(kShop));
}

// The second dot changes from index 1 on, the third from index 2 on. Indexes outside 0 to 2 act
// like the nearest one inside: 5 like 2, and -1 like 0.
TEST(ProcessThemeDots, SecondAndThirdDotsFollowTheIndex) {
  const std::string reached = "Sprites/UI/icon_unlock_theme_start";
  const std::string ahead = "Sprites/UI/icon_lock_theme_start";
  struct Case {
    int index;
    std::string dot2, dot3;
  } cases[] = {{0, ahead, ahead}, {1, reached, ahead}, {2, reached, reached}, {5, reached, reached}, {-1, ahead, ahead}};
  World world;
  SceneNode* n = world.CreateNode("Dots");
  auto* dots = n->AddComponent<ProcessTheme>();
  Image* images[3];
  for (int i = 0; i < 3; ++i) images[i] = n->CreateChild("Dot" + std::to_string(i + 1))->AddComponent<Image>();
  images[0]->Sprite = "first";
  dots->Dot1 = images[0];
  dots->Dot2 = images[1];
  dots->Dot3 = images[2];
  // The cases share one component, so the last step, from 5 to -1, also shows that reached dots go
  // back to the ahead sprite.
  for (const Case& c : cases) {
    dots->SetDot(c.index);
    EXPECT_EQ(images[1]->Sprite, c.dot2) << c.index;
    EXPECT_EQ(images[2]->Sprite, c.dot3) << c.index;
    EXPECT_EQ(images[0]->Sprite, "first");
  }
}

TEST_F(ThemeShop, ThemeReachedBannerSlidesItsTextIn) {
  Start();
  auto* banner = Find("UIGame/Safe/ThemeUnlockedEff")->GetComponent<ThemeUnlocked>();
  banner->Show();
  EXPECT_TRUE(Active("UIGame/Safe/ThemeUnlockedEff"));
  EXPECT_FLOAT_EQ(Find("UIGame/Safe/ThemeUnlockedEff/UnlockedText")->LocalPosition().x, 660.0f);
  Seconds(0.55);
  EXPECT_NEAR(Find("UIGame/Safe/ThemeUnlockedEff/UnlockedText")->LocalPosition().x, 0.0f, 1e-3);
  banner->Hide();
  Seconds(0.3);
  EXPECT_TRUE(Active("UIGame/Safe/ThemeUnlockedEff"));
  Seconds(0.25);
  EXPECT_FALSE(Active("UIGame/Safe/ThemeUnlockedEff"));
  // Shown again while its hide still fades: it stays.
  banner->Show();
  Seconds(0.2);
  banner->Hide();
  Seconds(0.2);
  // The interrupted hide would have ended at most 0.55 seconds after it began, so within 0.35
  // seconds from here. Waiting 0.6 passes that moment, and a leftover end step would switch the
  // banner off and be noticed.
  banner->Show();
  Seconds(0.6);
  EXPECT_TRUE(Active("UIGame/Safe/ThemeUnlockedEff"));
}

}  // namespace
}  // namespace crease
