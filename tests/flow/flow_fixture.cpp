/*
 * Builds the world in which the level flow is tested and drives it in fixed steps. SetUp starts
 * the shared game state on a memory store, then registers resources, scene loader, simulated
 * system and recording speaker as services; TearDown ends that state. A test adds the root first
 * and the progression after it, then lets frames pass. Taps travel through the main camera into
 * the world's input, so a plate is folded the way a player folds it.
 */
#include "flow/flow_fixture.h"

#include <cmath>

#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "data/theme_manager.h"
#include "flow/level_scene_manager.h"
#include "flow/main_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "support/game_state.h"
#include "ui/audio_controller.h"
#include "ui/popup_controller.h"
#include "ui/popup_rate.h"

namespace crease {

// Rows differ only in ids and run levels: price 0 and the enabled flag are fixed, so neither can
// affect when a theme opens.
std::string ThemeRow(int themeId, int levelId, int assetId, const std::vector<std::string>& runLevels) {
  Json row = {{"ThemeId", themeId}, {"LevelId", levelId}, {"ThemeAssetId", assetId}, {"Price", 0},
              {"ListLevelId", runLevels}, {"IsEnable", true}};
  return row.dump();
}

FlowTest::FlowTest(std::string contentDir) : resources(std::make_shared<Resources>(std::move(contentDir))) {}

void FlowTest::SetUp() {
  // Valid tables without rows: a test that sets no themes can never enter a theme run.
  tables["Data/Theme"] = R"({"Params":[]})";
  tables["Data/ThemeAsset"] = R"({"Params":[]})";
  testsupport::BeginGameState(&store, testsupport::TablesFrom(tables));
  world.GetInput().SetScreenSize(1080, 1920);
  world.SetService<Resources>(resources);
  auto sceneLoader = std::make_shared<SceneLoader>(world, *resources);
  // A plain pointer is enough because the world's service entry keeps the loader alive.
  loader = sceneLoader.get();
  world.SetService<SceneLoader>(sceneLoader);
  world.SetService<Os>(os);
  world.SetService<AudioDevice>(speaker);
  world.AddSystem([this] { speaker->Update(world.Time()); });
}

void FlowTest::TearDown() { testsupport::EndGameState(); }

void FlowTest::SetThemes(const std::string& themeTable, const std::string& assetTable) {
  tables["Data/Theme"] = themeTable;
  tables["Data/ThemeAsset"] = assetTable;
}

MainController* FlowTest::MakeRoot(bool withPopups) {
  SceneNode* node = world.CreateNode("Main");
  SceneNode* audio = node->CreateChild("Audio");
  audio->AddComponent<AudioSource>();
  audio->AddComponent<AudioController>();
  node->CreateChild("Themes")->AddComponent<ThemeManager>();
  node->CreateChild("RemoteConfig")->AddComponent<RemoteConfigController>();
  auto* root = node->AddComponent<MainController>();
  if (withPopups) {
    SceneNode* registry = world.CreateNode("Popups");
    rateNode = registry->CreateChild("PopupRate");
    rateNode->AddComponent<PopupRate>();
    // Hidden before the first tick, so a visible popup later means that the game asked for it.
    rateNode->SetActive(false);
    popups = registry->AddComponent<PopupController>();
  }
  Tick();
  // Drops the sounds of the root's first frame, so a test hears only what it causes.
  TakeSounds();
  return root;
}

LevelSceneManager* FlowTest::MakeProgression() {
  return world.CreateNode("LevelSceneManager")->AddComponent<LevelSceneManager>();
}

// Rounds up to whole frames: 0.25 s gives 15, 0.26 s gives 16. The small subtraction keeps float
// error just above a whole number from adding a frame.
void FlowTest::Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kDt - 1e-6))); }

FoldPlateGroupController* FlowTest::Puzzle() const { return world.FindComponent<FoldPlateGroupController>(); }

void FlowTest::Tap(std::string_view plate) {
  FoldPlateGroupController* group = Puzzle();
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_NE(group, nullptr);
  SceneNode* n = group->Node()->FindChild(plate);
  ASSERT_NE(n, nullptr) << plate;
  auto colliders = n->GetComponentsInChildren<Collider>(true);
  ASSERT_FALSE(colliders.empty());
  Camera* cam = Camera::Main(world);
  ASSERT_NE(cam, nullptr);
  Vec3 s = cam->WorldToScreenPoint(colliders.front()->WorldCenter());
  world.GetInput().QueuePointerDown({s.x, s.y});
  world.GetInput().QueuePointerUp({s.x, s.y});
  Tick();
}

void FlowTest::FoldInOrder(const std::vector<std::string>& plates) {
  for (const auto& p : plates) {
    Tap(p);
    // Waits 0.1 s longer than the fold lasts, so the next tap does not meet a plate still moving.
    Seconds(ConfigGame::FoldingDuration + 0.1f);
  }
}

std::vector<std::string> FlowTest::TakeSounds() {
  std::vector<std::string> out;
  for (auto& p : speaker->Take()) out.push_back(p.clip);
  return out;
}

bool FlowTest::TakeRatePrompt() {
  // No rating node exists unless MakeRoot was asked for popups; that counts as no prompt.
  if (!rateNode || !rateNode->ActiveSelf()) return false;
  rateNode->SetActive(false);
  return true;
}

// Looked up on every call, so after DataManager::ResetInstance these reach the new records; a
// reference kept from before would not.
UserData& FlowTest::User() { return DataManager::Instance().UserData; }
SaveGameData& FlowTest::Save() { return DataManager::Instance().SaveGameData; }
SettingData& FlowTest::Settings() { return DataManager::Instance().SettingData; }

}  // namespace crease
