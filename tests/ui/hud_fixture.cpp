/*
 * Builds and drives a small running interface for tests. SetUp prepares the game state, world and
 * resources; a test may then adjust balances, level or tunables before Start creates the root,
 * popups and HUD and runs one frame. From there tests advance world time in fixed steps and reach
 * nodes by path. Gem balances go through the DataManager singleton, so the state opened in SetUp
 * has to be closed again in TearDown.
 */
#include "ui/hud_fixture.h"

#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/theme_manager.h"
#include "flow/main_controller.h"
#include "platform/core/json.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/popup_controller.h"
#include "ui/ui_game_controller.h"
#include "support/game_state.h"

namespace crease {

namespace {
// Three themes: the first one is the player's from the start, the second opens at level 5
// for 40 gems, the third at level 30; the fourth is not sold.
const char* kThemes = R"({"Params":[
  {"ThemeId":1,"LevelId":0,"ThemeAssetId":1,"Price":0,"ListLevelId":[],"IsEnable":true},
  {"ThemeId":2,"LevelId":5,"ThemeAssetId":2,"Price":40,"ListLevelId":["12","40"],"IsEnable":true},
  {"ThemeId":3,"LevelId":30,"ThemeAssetId":3,"Price":90,"ListLevelId":["50"],"IsEnable":true},
  {"ThemeId":4,"LevelId":8,"ThemeAssetId":4,"Price":10,"ListLevelId":[],"IsEnable":false}]})";
const char* kAssets = R"({"Params":[
  {"ThemeAssetId":1,"ThemeName":"Meadow","Icon":"Sprites/Themes/icon_meadow","ThemeImg":"Sprites/Themes/bg_meadow"},
  {"ThemeAssetId":2,"ThemeName":"Sea","Icon":"Sprites/Themes/icon_sea","ThemeImg":"Sprites/Themes/bg_sea"},
  {"ThemeAssetId":3,"ThemeName":"Space","Icon":"Sprites/Themes/icon_space","ThemeImg":"Sprites/Themes/bg_space"},
  {"ThemeAssetId":4,"ThemeName":"Snow","Icon":"Sprites/Themes/icon_snow","ThemeImg":"Sprites/Themes/bg_snow"}]})";
}  // namespace

void HudFixture::SetUp() {
  static const std::map<std::string, std::string> tables = {{"Data/Theme", kThemes}, {"Data/ThemeAsset", kAssets}};
  testsupport::BeginGameState(&store, testsupport::TablesFrom(tables));
  // Not the player's first run: the first-run gift would overwrite the balances set here.
  DataManager::Instance().UserData.SetIsFirstOpen(false);
  world = std::make_unique<World>();
  resources = std::make_shared<Resources>(CREASE_CONTENT_DIR);
  world->SetService<Resources>(resources);
}

// The order matters: the theme manager and the nodes from AddRootChildren must exist before
// MainController is added, because it looks for its child controllers. A template that fails to
// load ends Start before hud and popups are set.
void HudFixture::Start() {
  SceneNode* main = world->CreateNode("MainController");
  themes = main->CreateChild("ThemeManager")->AddComponent<ThemeManager>();
  AddRootChildren(main);
  root = main->AddComponent<MainController>();
  SceneNode* popupNode = SceneFile::InstantiateTemplate(*world, *resources, "Prefabs/UI/Popups");
  SceneNode* hudNode = SceneFile::InstantiateTemplate(*world, *resources, "Prefabs/UI/UIGame");
  ASSERT_NE(popupNode, nullptr);
  ASSERT_NE(hudNode, nullptr);
  popups = popupNode->GetComponent<PopupController>();
  hud = hudNode->GetComponent<UIGameController>();
  Frames(1);
}

// The world goes first, so its components are destroyed while the game state still exists.
void HudFixture::TearDown() {
  world.reset();
  testsupport::EndGameState();
}

// Stops at the target or less than a frame past it, and runs no frame if the target is already
// reached. The tiny margin avoids an extra frame when summed steps land just short.
void HudFixture::RunUntil(double since, double seconds) {
  while (world->Time() + 1e-9 < since + seconds) world->Tick(kDt);
}

SceneNode* HudFixture::Find(const std::string& path) const { return world->Find(path); }

// A missing node fails the test as well as returning false, so a mistyped path cannot pass as a
// hidden control.
bool HudFixture::Active(const std::string& path) const {
  SceneNode* n = Find(path);
  EXPECT_NE(n, nullptr) << path;
  return n && n->ActiveInHierarchy();
}

std::string HudFixture::TextOf(const std::string& path) const {
  SceneNode* n = Find(path);
  Text* t = n ? n->GetComponent<Text>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->Content : std::string();
}

// A missing button fails the test with its path, while a refused click only returns false and is
// left for the caller to judge.
bool HudFixture::Click(const std::string& path) {
  SceneNode* n = Find(path);
  Button* b = n ? n->GetComponent<Button>() : nullptr;
  EXPECT_NE(b, nullptr) << path;
  return b && b->Click();
}

int HudFixture::Gems() const { return DataManager::Instance().UserData.Gem(); }

// Writes the stored balance directly, without going through the root; the tests here call it
// before Start, so the HUD starts with the new value.
void HudFixture::SetGems(int gems) { DataManager::Instance().UserData.SetGem(gems); }

}  // namespace crease
