// Booting the game twice in one run: the application root and the interface keep themselves
// across scene loads, so a second boot must be refused rather than run a second set beside
// the first (two roots answering taps and saving records, every frame laying out both).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/app.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

size_t RootsNamed(World& world, const std::string& name) {
  size_t n = 0;
  for (SceneNode* root : world.AllRoots()) n += root->Name() == name;
  return n;
}

TEST(AppBoot, ASecondBootInOneRunIsRefusedAndLeavesOneApplicationRoot) {
  App::Options options;
  options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
  std::string error;
  std::unique_ptr<App> app = App::Create(options, error);
  ASSERT_TRUE(app) << error;
  AppResult first = app->Boot();
  ASSERT_TRUE(first.Ok) << first.Error;
  for (int i = 0; i < 600; ++i) app->Tick(1.0f / 60.0f);
  ASSERT_EQ(RootsNamed(app->GetWorld(), "MainController"), 1u);

  AppResult second = app->Boot();
  EXPECT_FALSE(second.Ok);
  EXPECT_NE(second.Error.find("already running"), std::string::npos) << second.Error;
  for (int i = 0; i < 600; ++i) app->Tick(1.0f / 60.0f);
  EXPECT_EQ(RootsNamed(app->GetWorld(), "MainController"), 1u);
  EXPECT_EQ(RootsNamed(app->GetWorld(), "UIGame"), 1u);
  EXPECT_EQ(RootsNamed(app->GetWorld(), "Popups"), 1u);
}

}  // namespace
}  // namespace crease
