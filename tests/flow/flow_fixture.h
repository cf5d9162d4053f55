#pragma once
// A world with the game's services for the level flow: content folder, scene loader,
// simulated operating system, recording speaker, memory store and chosen theme tables.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/json.h"
#include "platform/ports/os.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"

namespace crease {

class MainController;
class LevelSceneManager;
class FoldPlateGroupController;
class PopupController;
class UserData;
struct SaveGameData;
class SettingData;

class FlowTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  explicit FlowTest(std::string contentDir = CREASE_CONTENT_DIR);
  void SetUp() override;
  void TearDown() override;

  /// Theme tables served to the data manager; set before the records are first used.
  void SetThemes(const std::string& themeTable, const std::string& assetTable);

  /// The application root with its audio, theme and remote-configuration children, after its
  /// first frame. With `popups`, a popup registry holding an inactive rating popup comes too.
  MainController* MakeRoot(bool popups = false);
  /// The game scene's level progression; its first frame (next tick) loads the first level.
  LevelSceneManager* MakeProgression();

  void Tick() { world.Tick(kDt); }
  void Frames(int n) { world.RunFrames(n, kDt); }
  void Seconds(float s);

  /// The plate group of the loaded level scene (null when none).
  FoldPlateGroupController* Puzzle() const;
  /// Presses the plate's collider through the main camera, as a finger would.
  void Tap(std::string_view plate);
  /// Folds the plates in this order, each to its end.
  void FoldInOrder(const std::vector<std::string>& plates);
  /// Wins the fixture level (A then B).
  void WinFixtureLevel() { FoldInOrder({"A", "B"}); }

  /// Clip names started since the last call.
  std::vector<std::string> TakeSounds();
  const std::string& ActiveScene() const { return loader->ActiveSceneName(); }
  /// The rating popup became visible since the last call (it is hidden again).
  bool TakeRatePrompt();

  UserData& User();
  SaveGameData& Save();
  SettingData& Settings();

  World world;
  MemoryPreferenceStore store;
  std::shared_ptr<Resources> resources;
  SceneLoader* loader = nullptr;
  std::shared_ptr<SimulatedOs> os = std::make_shared<SimulatedOs>();
  std::shared_ptr<RecordingAudioDevice> speaker = std::make_shared<RecordingAudioDevice>();
  std::map<std::string, std::string> tables;
  PopupController* popups = nullptr;
  SceneNode* rateNode = nullptr;
};

/// A theme table row as JSON text.
std::string ThemeRow(int themeId, int levelId, int assetId, const std::vector<std::string>& runLevels);

}  // namespace crease
