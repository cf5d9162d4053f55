#pragma once
// A run of the game's interface without a level: the application root with its theme
// manager, the popups and the HUD from their content templates, a memory store and a small
// theme table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/store/preference_store.h"
#include "platform/scene/world.h"

namespace crease {

class MainController;
class ThemeManager;
class UIGameController;
class PopupController;
class Resources;
class Button;
class Text;

struct HudFixture : ::testing::Test {
  static constexpr float kDt = 1.0f / 60.0f;
  MemoryPreferenceStore store;
  std::unique_ptr<World> world;
  std::shared_ptr<Resources> resources;
  MainController* root = nullptr;
  ThemeManager* themes = nullptr;
  UIGameController* hud = nullptr;
  PopupController* popups = nullptr;

  void SetUp() override;
  void TearDown() override;
  /// Builds the interface and runs its first frame. Tunables set before this call shape the
  /// HUD's start.
  void Start();
  /// Called with the root's node before the root is created, so that child controllers
  /// (ads, analytics) are found by it.
  virtual void AddRootChildren(SceneNode* /*main*/) {}

  void Frames(int n) { world->RunFrames(n, kDt); }
  /// Runs frames until `seconds` have passed since `since` (world time).
  void RunUntil(double since, double seconds);
  void Seconds(double s) { RunUntil(world->Time(), s); }

  SceneNode* Find(const std::string& path) const;
  bool Active(const std::string& path) const;
  std::string TextOf(const std::string& path) const;
  /// Clicks the button as a player would; false when it refuses.
  bool Click(const std::string& path);
  int Gems() const;
  void SetGems(int gems);
};

}  // namespace crease
