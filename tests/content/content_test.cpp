// The shipped content as the game reaches it: every level name of the default order and of
// the theme runs is a scene that loads, every resource path the game names resolves, and the
// theme tables load with a theme 1 and pictures that exist.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "ui/click_sound.h"
#include "puzzle/puzzle_framing.h"

namespace crease {
namespace {

class ErrorLines : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Error) lines.emplace_back(line);
  }
  std::vector<std::string> lines;
};

class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::ResetInstance();
    DataManager::SetStore(&_store);
    DataManager::SetTableLoader([this](const std::string& path) { return resources.LoadJson(path); });
    Log::AddSink(errors);
  }
  void TearDown() override {
    Log::RemoveSink(errors);
    DataManager::ResetInstance();
    DataManager::SetTableLoader({});
    DataManager::SetStore(nullptr);
  }

  std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& n : ConfigGame::DefaultLevelOrderList())
      if (seen.insert(n).second) names.push_back(n);
    for (auto& [id, theme] : DataManager::Instance().ThemeDictionary)
      for (const std::string& n : theme.ListLevelId)
        if (seen.insert(n).second) names.push_back(n);
    return names;
  }

  Resources resources{CREASE_CONTENT_DIR};
  std::shared_ptr<ErrorLines> errors = std::make_shared<ErrorLines>();

 private:
  MemoryPreferenceStore _store;
};

TEST_F(Content, EveryLevelNameOfTheOrderAndTheThemeRunsIsASceneThatLoadsWithItsPuzzle) {
  const auto names = LevelNames();
  EXPECT_GE(names.size(), 170u);  // 169 levels, the closing screen and the runs
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto doc = resources.LoadJson("Scenes/" + name);
    ASSERT_TRUE(doc);
    World world;
    world.GetInput().SetScreenSize(1080, 1920);
    SceneLoadResult r = SceneFile::Instantiate(world, &resources, *doc, "Scenes/" + name, world.CreateScene(name));
    ASSERT_TRUE(r.ok) << r.ErrorText();
    world.Tick(1.0f / 60.0f);
    if (name == "LevelComingSoon") {
      EXPECT_EQ(world.FindComponent<FoldPlateGroupController>(), nullptr);
      continue;
    }
    FoldPlateGroupController* group = world.FindComponent<FoldPlateGroupController>();
    ASSERT_NE(group, nullptr);
    EXPECT_GE(group->ListAllFoldPlate.size(), 2u);
    EXPECT_FALSE(group->OrderForWins.empty());
  }
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
}

// A level's tab (either kind of riding piece) rides on its carrier's outer edge. Folded after its
// carrier, the follower tucks it back over the carrier's outer strip, just above the carrier's
// back; folded before, it leaves the tab lying out on the base beyond the carrier. Checked on
// every shipped tab level.
TEST_F(Content, TabTucksOverItsCarrierOnlyWhenItsFollowerFoldsAfterTheCarrierAndComesBackWhenUndone) {
  int tabLevels = 0;
  for (const std::string& name : LevelNames()) {
    if (name == "LevelComingSoon") continue;
    auto doc = resources.LoadJson("Scenes/" + name);
    ASSERT_TRUE(doc);
    for (bool carrierFirst : {true, false}) {
      SCOPED_TRACE(name + (carrierFirst ? ", carrier first" : ", follower first"));
      World world;
      world.GetInput().SetScreenSize(1080, 1920);
      ASSERT_TRUE(SceneFile::Instantiate(world, &resources, *doc, "Scenes/" + name, world.CreateScene(name)).ok);
      world.Tick(1.0f / 60.0f);
      Component* tab = world.FindComponent<FoldPlateAttachmentBehavior>();
      if (!tab) tab = world.FindComponent<AttachmentBehavior>();
      if (!tab) break;
      if (carrierFirst) ++tabLevels;
      auto* crease = tab->Node()->GetComponentInChildren<FoldLineBehaviour>(true);
      ASSERT_NE(crease, nullptr);
      FoldPlateController* carrier = crease->ShowWith.Get();
      FoldPlateController* follower = crease->HideWith.Get();
      ASSERT_TRUE(carrier && follower && carrier != follower);
      auto* tabBox = tab->Node()->GetComponent<BoxCollider>();
      auto* carrierBox = carrier->BodyTransform->GetComponent<BoxCollider>();
      ASSERT_TRUE(tabBox && carrierBox);
      // Distances inwards from the carrier's hinge, before anything moves.
      const Vec3 hinge = carrier->Node()->Position();
      const Vec3 inward = carrier->Node()->TransformDirection({1, 0, 0});
      const float depth = carrierBox->Size.x, width = tabBox->Size.x;
      const Vec3 start = tabBox->WorldCenter();
      for (FoldPlateController* p : carrierFirst ? std::vector{carrier, follower} : std::vector{follower, carrier}) {
        p->FoldBody();
        for (int f = 0; f < 90; ++f) world.Tick(1.0f / 60.0f);
        ASSERT_EQ(p->State, FoldPlateState::Folded);
      }
      const Vec3 at = tabBox->WorldCenter();
      const float in = glm::dot(at - hinge, inward);
      if (carrierFirst) {
        EXPECT_NEAR(in, depth - width / 2, 1e-3f);
        EXPECT_GT(at.y, carrierBox->WorldCenter().y);
        EXPECT_LT(at.y, carrierBox->WorldCenter().y + 0.001f);  // under any flap folded later
        EXPECT_FALSE(crease->IsVisible());
      } else {
        EXPECT_NEAR(in, depth + width / 2, 1e-3f);
      }
      // Tucked, a look (or a tap) straight down meets the tab, or the follower where it lies
      // over the tab, never the carrier's back under it.
      if (carrierFirst) {
        auto hit = Physics::Raycast(world, Ray{at + Vec3(0, 5, 0), Vec3(0, -1, 0)}, 10);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit->node == tab->Node() || hit->node->GetComponentInParent<FoldPlateController>() == follower)
            << hit->node->Name();
        // Undone as the puzzle undoes (the later fold first, the next a quarter second after,
        // while the first is still turning), the tab comes untucked and back to where it began.
        follower->UnfoldBody();
        for (int f = 0; f < 15; ++f) world.Tick(1.0f / 60.0f);
        carrier->UnfoldBody();
        for (int f = 0; f < 90; ++f) world.Tick(1.0f / 60.0f);
        ASSERT_EQ(carrier->State, FoldPlateState::Unfolded);
        const Vec3 back = tabBox->WorldCenter();
        EXPECT_NEAR(glm::length(back - start), 0.0f, 1e-3f);
        EXPECT_NEAR(tab->Node()->TransformDirection({0, 1, 0}).y, 1.0f, 1e-3f);  // front up again
      }
    }
  }
  EXPECT_GT(tabLevels, 40);
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
}

// A player who taps the plate that tucks a tab and taps it again at once (a quick undo) stops
// the tab's turn halfway; the turn back must still end at the pose the tab had before, whatever
// rotation the level gives the tab at rest. Played through the plates' own tap path, with the
// carrier settled or still turning, on every shipped tab level whose carrier can fold first.
TEST_F(Content, TabInterruptedByAQuickUndoComesBackToItsPoseOnEveryTabLevel) {
  struct Case {
    const char* what;
    int carrierFrames;  // frames between the carrier's tap and the follower's first tap
  };
  const Case cases[] = {{"carrier settled", 90}, {"carrier still turning", 6}};
  constexpr float dt = 1.0f / 60.0f;
  int played = 0;
  // One level, one case: false when the level does not let its carrier fold first.
  auto play = [&](const std::string& name, const Json& doc, const Case& c) {
    World world;
    world.GetInput().SetScreenSize(1080, 1920);
    EXPECT_TRUE(SceneFile::Instantiate(world, &resources, doc, "Scenes/" + name, world.CreateScene(name)).ok);
    world.Tick(dt);
    Component* tab = world.FindComponent<FoldPlateAttachmentBehavior>();
    if (!tab) tab = world.FindComponent<AttachmentBehavior>();
    if (!tab) return false;
    auto* crease = tab->Node()->GetComponentInChildren<FoldLineBehaviour>(true);
    FoldPlateController* carrier = crease ? crease->ShowWith.Get() : nullptr;
    FoldPlateController* follower = crease ? crease->HideWith.Get() : nullptr;
    EXPECT_TRUE(carrier && follower && carrier != follower);
    if (!carrier || !follower || carrier == follower) return false;
    SceneNode* node = tab->Node();
    const Quat rest = node->Rotation();
    const Vec3 restAt = node->Position();
    const Quat onBody = glm::inverse(carrier->BodyTransform->Rotation()) * rest;
    auto frames = [&](int n) {
      for (int f = 0; f < n; ++f) world.Tick(dt);
    };

    carrier->ToggleViaGroupController();
    if (carrier->State != FoldPlateState::Folding) return false;  // held back by another plate
    frames(c.carrierFrames);
    follower->ToggleViaGroupController();
    if (follower->State != FoldPlateState::Folding) return false;
    frames(6);  // a tenth of a second into the tuck
    follower->ToggleViaGroupController();
    frames(90);
    EXPECT_EQ(follower->State, FoldPlateState::Unfolded);
    EXPECT_EQ(carrier->State, FoldPlateState::Folded);
    // With the follower back, the tab lies on the folded carrier as it lay on the flat one.
    EXPECT_NEAR(QuatAngleBetween(glm::inverse(carrier->BodyTransform->Rotation()) * node->Rotation(), onBody), 0.0f,
                0.05f);
    carrier->ToggleViaGroupController();
    frames(90);
    EXPECT_EQ(carrier->State, FoldPlateState::Unfolded);
    EXPECT_NEAR(QuatAngleBetween(node->Rotation(), rest), 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(node->Position() - restAt), 0.0f, 1e-3f);
    return true;
  };
  for (const std::string& name : LevelNames()) {
    if (name == "LevelComingSoon") continue;
    auto doc = resources.LoadJson("Scenes/" + name);
    ASSERT_TRUE(doc);
    for (const Case& c : cases) {
      SCOPED_TRACE(name + ", " + c.what);
      if (play(name, *doc, c)) ++played;
    }
  }
  EXPECT_GT(played, 2 * 40);
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
}

// Every level on a small phone, a tall phone with a notch, a tablet and a landscape window: the
// level's camera frames the puzzle so that each plate lies inside the part of the screen the
// interface leaves free, the puzzle as it lies is centred there and fills it on one side.
TEST_F(Content, EveryLevelIsFramedWholeAndCentredBetweenTheInterfaceBarsOnEveryScreen) {
  struct Screen {
    int width, height;
    Vec4 insets;
  };
  const Screen screens[] = {{720, 1280, Vec4(0)}, {1080, 2520, Vec4(0, 0, 130, 70)}, {1536, 2048, Vec4(0)},
                            {1920, 1080, Vec4(0)}};
  constexpr float kPx = 0.5f;
  float leastFill = 1;
  std::string leastFilled;
  for (const std::string& name : LevelNames()) {
    if (name == "LevelComingSoon") continue;
    auto doc = resources.LoadJson("Scenes/" + name);
    ASSERT_TRUE(doc);
    World world;
    world.GetInput().SetScreenSize(screens[0].width, screens[0].height);
    ASSERT_TRUE(SceneFile::Instantiate(world, &resources, *doc, "Scenes/" + name, world.CreateScene(name)).ok);
    for (const Screen& screen : screens) {
      SCOPED_TRACE(name + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
      world.GetInput().SetScreenSize(screen.width, screen.height);
      world.GetInput().SetSafeArea(screen.insets.x, screen.insets.y, screen.insets.z, screen.insets.w);
      world.Tick(1.0f / 60.0f);
      world.Tick(1.0f / 60.0f);
      FoldPlateGroupController* group = world.FindComponent<FoldPlateGroupController>();
      Camera* camera = Camera::Main(world);
      ASSERT_TRUE(group && camera);
      const UiRect area = PuzzleArea(FramingScreen{screen.width, screen.height, screen.insets});
      for (const auto& ref : group->ListAllFoldPlate) {
        auto rect = PlateScreenRect(*ref.Get(), *camera);
        ASSERT_TRUE(rect) << ref->Node()->Name();
        EXPECT_TRUE(rect->min.x >= area.min.x - kPx && rect->min.y >= area.min.y - kPx &&
                    rect->max.x <= area.max.x + kPx && rect->max.y <= area.max.y + kPx)
            << ref->Node()->Name() << " [" << rect->min.x << ", " << rect->min.y << ", " << rect->max.x << ", "
            << rect->max.y << "] outside [" << area.min.x << ", " << area.min.y << ", " << area.max.x << ", "
            << area.max.y << "]";
      }
      auto whole = ScreenRectThrough(*camera, MeshCorners(*group->Node()));
      ASSERT_TRUE(whole);
      EXPECT_NEAR(whole->Center().x, area.Center().x, 1.0f);
      EXPECT_NEAR(whole->Center().y, area.Center().y, 1.0f);
      const float fill = std::max(whole->Width() / area.Width(), whole->Height() / area.Height());
      if (fill < leastFill) {
        leastFill = fill;
        leastFilled = name + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
      }
    }
  }
  // What a fold sweeps adds little around a puzzle as it lies: it still fills the area.
  EXPECT_GT(leastFill, 0.75f) << leastFilled;
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
}

TEST_F(Content, EveryResourcePathTheGameNamesResolves) {
  const std::vector<std::string> paths = {
      DATA_RESOURCES::AUDIO::MUSIC_BACKGROUND, DATA_RESOURCES::AUDIO::CLICK,       DATA_RESOURCES::AUDIO::WIN,
      DATA_RESOURCES::AUDIO::FAIL_ANSWER,      DATA_RESOURCES::AUDIO::TRUE_ANSWER, DATA_RESOURCES::AUDIO::WIN_THEME,
      DATA_RESOURCES::AUDIO::FOLD,             DATA_RESOURCES::AUDIO::UNFOLD,      DATA_RESOURCES::TEMPLATE::ICON_GEM,
      DATA_RESOURCES::TEMPLATE::ITEM_THEME,    DATA_RESOURCES::DATA::THEMES,       DATA_RESOURCES::DATA::THEME_ASSETS,
      DATA_RESOURCES::DATA::ACTION_RECORD,     DATA_RESOURCES::IMAGE::THEME_LOCK,  DATA_RESOURCES::IMAGE::ITEM_THEME_LOCK,
      DATA_RESOURCES::IMAGE::ITEM_THEME_UNLOCK, DATA_RESOURCES::IMAGE::ITEM_THEME_USING,
      DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT, DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT_LOCK,
      // The promotion templates the icon strip and the card pager are given.
      "Prefabs/ItemScrollAd", "Prefabs/ItemSnapAd"};
  for (const std::string& p : paths) EXPECT_TRUE(resources.Exists(p)) << p;

  // Templates build: a template that names an unknown component or field fails here.
  for (const std::string& p : {DATA_RESOURCES::TEMPLATE::ICON_GEM, DATA_RESOURCES::TEMPLATE::ITEM_THEME,
                               std::string("Prefabs/ItemScrollAd"), std::string("Prefabs/ItemSnapAd")}) {
    SCOPED_TRACE(p);
    World world;
    world.CreateScene("Templates");
    EXPECT_NE(SceneFile::InstantiateTemplate(world, resources, p), nullptr);
  }
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
}

// Every pressable control of the HUD, the popups and the theme shop (with the items the
// shop and the settings' icon strip build from templates, and the closing screen's cards)
// clicks when pressed: it carries the click sound beside its button or toggle.
TEST_F(Content, EveryPressableControlOfTheInterfaceClicks) {
  const char* templates[] = {"Prefabs/UI/UIGame", "Prefabs/UI/Popups", "Prefabs/ItemTheme", "Prefabs/ItemScrollAd",
                             "Prefabs/ItemSnapAd"};
  int controls = 0;
  for (const char* path : templates) {
    SCOPED_TRACE(path);
    World world;
    world.CreateScene("Templates");
    SceneNode* root = SceneFile::InstantiateTemplate(world, resources, path);
    ASSERT_NE(root, nullptr);
    root->ForEachInSubtree([&](SceneNode* n) {
      if (!n->GetComponent<Button>() && !n->GetComponent<Toggle>()) return;
      ++controls;
      EXPECT_NE(n->GetComponent<ClickSound>(), nullptr) << n->Path();
    });
  }
  EXPECT_GT(controls, 40);
}

TEST_F(Content, ThemeTablesHoldThemeOneAndEveryThemePictureAndRunLevelExists) {
  DataManager& data = DataManager::Instance();
  EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
  ASSERT_GE(data.ThemeDictionary.Size(), 10u);
  ASSERT_NE(data.ThemeDictionary.Find(1), nullptr);
  EXPECT_TRUE(data.ThemeDictionary.Find(1)->IsEnable);
  for (auto& [id, theme] : data.ThemeDictionary) {
    SCOPED_TRACE(id);
    const ThemeAssetEntity::Param* asset = data.ThemeAssetDictionary.Find(theme.ThemeAssetId);
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(resources.Exists(asset->Icon)) << asset->Icon;
    EXPECT_TRUE(resources.Exists(asset->ThemeImg)) << asset->ThemeImg;
    if (id == 1 || !theme.IsEnable) continue;
    EXPECT_GT(theme.Price, 0);
    EXPECT_GE(theme.LevelId, 1);
    EXPECT_LT(theme.LevelId, 215);
    EXPECT_EQ(theme.ListLevelId.size(), 3u);
    for (const std::string& n : theme.ListLevelId) EXPECT_TRUE(resources.Exists("Scenes/" + n)) << n;
  }
}

}  // namespace
}  // namespace crease
