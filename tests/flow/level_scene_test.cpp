/*
 * Plays levels in a simulated world and checks what a win, a wrong order, a theme change and the
 * editor's preparation step leave behind in nodes, sounds, vibrations and saved progress. The
 * level tests first open a scene, with root and progression or alone, then fold plates and let
 * simulated time pass before they look. A wait therefore has to outlast the fold or animation it
 * follows. TakeSounds empties the list it returns, which ties a sound check to the steps since the
 * previous call. The preparation tests build their nodes by hand and load no scene.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/theme_manager.h"
#include "flow/flow_fixture.h"
#include "flow/game_controller.h"
#include "flow/level_controller.h"
#include "flow/level_scene_manager.h"
#include "flow/main_controller.h"
#include "flow/win_animation_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_system.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "ui/audio_controller.h"

namespace crease {
namespace {

// Serves both as the scene name for the loader and as each entry of the level order, so moving on
// to the next level brings up the same layout and the node paths used below still resolve.
constexpr const char* kLevel = "Fixture_Level";

class LevelSceneTest : public FlowTest {
 protected:
  // The fixture level as the progression would open it: with the root and a progression.
  void OpenWithRoot() {
    // Five equal entries leave levels to move on to after a win; the furthest test here reaches
    // index 2.
    ConfigGame::LevelOrderList = std::vector<std::string>(5, kLevel);
    root = MakeRoot();
    progression = MakeProgression();
    Tick();
    Tick();
    // Drops the sounds made while opening, so the tests can compare the next list exactly.
    TakeSounds();
  }
  // The fixture level on its own, as an author would open it.
  void OpenAlone() {
    ASSERT_TRUE(loader->LoadScene(kLevel));
    Tick();
  }
  // These accessors search the world on each call instead of caching, because a level change
  // brings in new controllers and a kept pointer would still mean the old level.
  LevelController* Level() const { return world.FindComponent<LevelController>(); }
  GameController* Game() const { return world.FindComponent<GameController>(); }
  Animator* WinAnimator() const { return Level()->Node()->GetComponent<Animator>(); }
  SceneNode* Node(const char* path) const { return world.Find(path); }

  MainController* root = nullptr;
  LevelSceneManager* progression = nullptr;
};

TEST_F(LevelSceneTest, LevelStartWiresThePuzzleAndHidesTheCheckMark) {
  OpenWithRoot();
  GameController* game = Game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetLevelController(), Level());
  EXPECT_EQ(game->GetPuzzle(), Puzzle());
  // Two flags have to agree, the game controller's and the puzzle's own. The win test below
  // expects both to have dropped.
  EXPECT_TRUE(game->IsPlaying());
  EXPECT_TRUE(Puzzle()->IsCanPlaying);
  EXPECT_FALSE(Node("Level/ResultSuccessCheck")->ActiveSelf());
  EXPECT_FLOAT_EQ(game->Node()->LocalPosition().y, 0.19f);
  // The rig waits for the win; its puzzle is the scene's plate group.
  EXPECT_FALSE(WinAnimator()->Enabled());
  EXPECT_EQ(Level()->Node()->GetComponent<WinAnimationController>()->FoldGroupObj.Get(), Puzzle()->Node());
}

TEST_F(LevelSceneTest, WinStopsInputVibratesPlaysTheWinSoundAndHandsOverOnce) {
  OpenWithRoot();
  ScopedLogCapture log;
  Tap("A");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Audios/fold"});
  // A fold ends within 0.6 s: the same wait after B is enough for the win to be recognised. A then
  // B is the winning order of this level, B then A the wrong one.
  Seconds(0.6f);
  Tap("B");
  Seconds(0.6f);
  EXPECT_TRUE(log.Contains("On Recognize: True"));
  EXPECT_FALSE(Puzzle()->IsCanPlaying);
  EXPECT_FALSE(Game()->IsPlaying());
  // Comparing the whole list also proves that the phone vibrated once and not again for the same
  // win.
  EXPECT_EQ(os->Vibrations, std::vector<int>{GameController::kVibrateWinMs});
  auto sounds = TakeSounds();
  // Counted instead of compared whole, because the list may also hold the sound of the second
  // fold.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audios/win5"), 1);
  // The progression moves from 0 to 1 as soon as the win is recognised, while the won level is
  // still on screen. A second hand-over would show up as 2 in the check after the extra tap.
  EXPECT_EQ(progression->CurrentLevel(), 1);

  // Taps during the win presentation change nothing.
  Tap("A");
  Seconds(0.6f);
  EXPECT_EQ(progression->CurrentLevel(), 1);
  EXPECT_EQ(DataManager::Instance().SaveGameData.NumLevelCompleted, 1);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{});
}

TEST_F(LevelSceneTest, LevelThatReplacesAnotherUsesItsOwnControllers) {
  OpenWithRoot();
  WinFixtureLevel();
  progression->LoadNextLevel();  // the next level is loaded while this one is still shown
  Tick();
  Tick();
  // From here the accessors must yield the second level's objects. Had its game controller bound
  // to the first level, the win below would move the wrong puzzle or play the wrong rig.
  ASSERT_EQ(Game()->GetLevelController(), Level());
  SceneNode* puzzle = Puzzle()->Node();
  WinFixtureLevel();
  EXPECT_EQ(puzzle->Parent(), Node("Level/FoldPlateMotion/FoldPlateRotation"));
  EXPECT_EQ(WinAnimator()->CurrentState(), "Win");
  // Two wins, one in each level: 0 to 1, then 1 to 2.
  EXPECT_EQ(progression->CurrentLevel(), 2);
}

TEST_F(LevelSceneTest, WrongOrderKeepsTheLevelPlayableAndCanBeRetried) {
  OpenWithRoot();
  // The second round shows that the first failure left nothing behind: plates are unfolded, input
  // is open again and the same wrong order is judged afresh.
  for (int attempt = 0; attempt < 2; ++attempt) {
    FoldInOrder({"B", "A"});
    Seconds(2.0f);  // the group shakes and unfolds everything
    EXPECT_TRUE(Puzzle()->IsCanPlaying) << attempt;
    EXPECT_TRUE(Game()->IsPlaying()) << attempt;
  }
  // Checked before the final win, which would add its own vibration to the list.
  EXPECT_EQ(os->Vibrations, (std::vector<int>{GameController::kVibrateFailMs, GameController::kVibrateFailMs}));
  auto sounds = TakeSounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audios/FalseAnswer"), 2);
  EXPECT_EQ(progression->CurrentLevel(), 0);
  WinFixtureLevel();
  EXPECT_EQ(progression->CurrentLevel(), 1);
}

TEST_F(LevelSceneTest, VibrationSettingOffSilencesOnlyTheVibrator) {
  OpenWithRoot();
  // Switched off after the level has opened, so the setting has to be respected when a vibration
  // is due, not just at level start.
  Settings().SetVibration(false);
  FoldInOrder({"B", "A"});
  Seconds(2.0f);
  WinFixtureLevel();
  EXPECT_TRUE(os->Vibrations.empty());
  auto sounds = TakeSounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audios/FalseAnswer"), 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audios/win5"), 1);
  EXPECT_EQ(progression->CurrentLevel(), 1);
}

TEST_F(LevelSceneTest, WinPresentationMovesThePuzzleIntoTheRigAndRunsOnTime) {
  OpenWithRoot();
  SceneNode* puzzle = Puzzle()->Node();
  SceneNode* winImg = Node("Level/MainImage/WinImg");
  // The win animation ends with the picture at x 0 and z 0.1 but leaves its height alone, so the
  // height has to be noted before it runs.
  const float winImgY = winImg->LocalPosition().y;
  Tap("A");
  Seconds(0.6f);
  // Taken between the two folds, just before the move into the rig. Changing the parent must keep
  // the world position, or the puzzle would visibly jump when the win starts.
  const Vec3 before = puzzle->Position();
  Tap("B");
  // The win is recognised when B's fold ends; wait for it.
  while (Game()->IsPlaying()) Tick();
  EXPECT_EQ(puzzle->Parent(), Node("Level/FoldPlateMotion/FoldPlateRotation"));
  EXPECT_NEAR(glm::distance(puzzle->Position(), before), 0.0f, 1e-4f);
  Animator* animator = WinAnimator();
  EXPECT_TRUE(animator->Enabled());
  EXPECT_EQ(animator->CurrentState(), "Win");

  // Time counts from the recognised win: at 1.3 s the state is still Win, at 1.4 s it is WinLoop,
  // so the switch lies between the two.
  Seconds(1.3f);
  EXPECT_EQ(animator->CurrentState(), "Win");
  EXPECT_NE(Node("Level/FoldPlateMotion"), nullptr);
  Seconds(0.1f);
  EXPECT_EQ(animator->CurrentState(), "WinLoop");
  Seconds(0.15f);  // 1.55 s: the rig's moving part went, with the puzzle in it
  EXPECT_EQ(Node("Level/FoldPlateMotion"), nullptr);
  // The puzzle was destroyed along with its new parent, so the pointer taken at the top of this
  // test must not be used from here on.
  EXPECT_EQ(Puzzle(), nullptr);
  Seconds(0.5f);
  const Vec3 p = winImg->LocalPosition();
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, winImgY, 1e-5f);
  EXPECT_NEAR(p.z, 0.1f, 1e-5f);
}

TEST_F(LevelSceneTest, OpenedAloneThePuzzlePlaysSilentlyAndRecordsNothing) {
  OpenAlone();
  // A marker value: if the win were recorded without a progression, 7 would change.
  User().SetCurrentLevel(7);
  WinFixtureLevel();
  // Accepts both outcomes, a puzzle already removed with the rig or one still there but closed to
  // input.
  EXPECT_FALSE(Puzzle() && Puzzle()->IsCanPlaying);
  EXPECT_EQ(WinAnimator()->CurrentState(), "Win");
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(User().CurrentLevel(), 7);
  EXPECT_EQ(DataManager::Instance().SaveGameData.NumLevelCompleted, 0);
}

TEST_F(LevelSceneTest, TransitionCirclePlaysOnlyWhenAskedAndOnlyOnce) {
  GameInfo::IsUseTransition = true;
  OpenAlone();
  Animator* circle = Level()->_animatorSceneTrasition.Get();
  EXPECT_TRUE(circle->Enabled());
  EXPECT_EQ(circle->CurrentState(), "CircleStart");
  // Loading the level uses up the request. That is why the second load below starts without a
  // circle although nothing resets the flag in between.
  EXPECT_FALSE(GameInfo::IsUseTransition);

  OpenAlone();  // the next load was not asked for a circle
  // Fetched again because the second load has its own circle; the earlier pointer belongs to the
  // first.
  circle = Level()->_animatorSceneTrasition.Get();
  EXPECT_FALSE(circle->Enabled());

  Level()->PlaySceneTransition();
  EXPECT_TRUE(circle->Enabled());
  EXPECT_EQ(circle->CurrentState(), "CircleEnd");
}

TEST_F(LevelSceneTest, BackgroundShowsTheCurrentThemeAndKeepsTheSceneOnAFailedLookup) {
  // Theme 4 leads to asset 7, which has a picture. Theme 5 names asset 99, which the asset table
  // lacks, and theme 42 has no row at all; in both cases the scene's own meadow picture has to
  // stay.
  SetThemes("{\"Params\":[" + ThemeRow(4, 0, 7, {}) + "," + ThemeRow(5, 0, 99, {}) + "]}",
            R"({"Params":[{"ThemeAssetId":7,"ThemeImg":"Sprites/Themes/bg_snow"}]})");
  const struct {
    int themeId;
    const char* sprite;
  } cases[] = {{4, "Sprites/Themes/bg_snow"}, {5, "Sprites/Themes/bg_meadow"}, {42, "Sprites/Themes/bg_meadow"}};
  DataManager::Instance();  // its creation sets the current theme from the record
  for (const auto& c : cases) {
    GameInfo::CurrentThemeId = c.themeId;
    ScopedLogCapture log;
    OpenAlone();
    EXPECT_EQ(Level()->ThemeImg.Get()->Sprite, c.sprite) << c.themeId;
    // Compares two truth values: the log line must appear for theme 4 and must be absent for 5 and
    // 42.
    EXPECT_EQ(log.Contains("Set Theme Sprites/Themes/bg_snow"), c.themeId == 4) << c.themeId;
  }
}

TEST_F(LevelSceneTest, ThemePickedWhilePlayingShowsInTheLevelAtOnce) {
  SetThemes("{\"Params\":[" + ThemeRow(1, 0, 1, {}) + "," + ThemeRow(4, 0, 7, {}) + "]}",
            R"({"Params":[{"ThemeAssetId":1,"ThemeImg":"Sprites/Themes/bg_meadow"},
                          {"ThemeAssetId":7,"ThemeImg":"Sprites/Themes/bg_snow"}]})");
  OpenWithRoot();
  // Goes through the root's theme manager with the level already open. Both the visible picture
  // and the saved record must follow without a reload or a tick.
  root->ThemeManager.Get()->UseTheme(4);
  EXPECT_EQ(Level()->ThemeImg.Get()->Sprite, "Sprites/Themes/bg_snow");
  EXPECT_EQ(DataManager::Instance().SaveGameData.CurrentThemeId, 4);
}

TEST_F(LevelSceneTest, RootStartsTheLoopedBackgroundMusicWhenCreated) {
  SceneNode* node = world.CreateNode("Main");
  SceneNode* audio = node->CreateChild("Audio");
  audio->AddComponent<AudioSource>();
  audio->AddComponent<AudioController>();
  // Added last because the root looks for its children at creation. No tick follows, so the music
  // has to start during this very call.
  auto* main = node->AddComponent<MainController>();
  EXPECT_NE(main->Audio.Get(), nullptr);
  const auto played = TakeSounds();
  EXPECT_EQ(played, std::vector<std::string>{"Audios/BG"});
  ASSERT_FALSE(speaker->All().empty());
  EXPECT_TRUE(speaker->All().front().loop);
}

TEST_F(LevelSceneTest, HideWinImageHidesTheFinishedPictureAndItsShadow) {
  OpenAlone();
  Level()->SetHideWinImage();
  EXPECT_FALSE(Node("Level/MainImage/WinImg")->ActiveSelf());
  EXPECT_FALSE(Node("Level/ShadowImage/ShadowImg")->ActiveSelf());
}

// --- the authoring step ----------------------------------------------------------------------

class PrepareLevelTest : public FlowTest {
 protected:
  SpriteRenderer* Sprite(SceneNode* parent, const char* name, Vec3 position) {
    SceneNode* n = parent->CreateChild(name);
    n->SetLocalPosition(position);
    return n->AddComponent<SpriteRenderer>();
  }
};

TEST_F(PrepareLevelTest, CopiesTheTopPictureAndPoseOntoTheWinPictureAndBottomSprites) {
  // The parent's scale separates world from local values: the top sprite's local x of 0.5 becomes
  // 1.0 in the world, and its scale of (1.5, 1, 0.75) becomes (3, 1, 1.5).
  SceneNode* art = world.CreateNode("Art");
  art->SetLocalScale(Vec3(2, 1, 2));
  SpriteRenderer* top = Sprite(art, "Top Sprite ", {0.5f, 0.3f, -0.2f});
  top->Sprite = "Sprites/Levels/7";
  top->Node()->SetLocalScale(Vec3(1.5f, 1, 0.75f));
  top->Node()->SetLocalEuler(Vec3(0, 90, 0));
  Sprite(art, "Top Sprite", {9, 9, 9})->Sprite = "Sprites/Levels/wrong";  // the blank-ended name wins
  SpriteRenderer* bottom = Sprite(art, "Bottom Sprite 1", {0.1f, 0.5f, 0.2f});
  bottom->Node()->SetLocalScale(Vec3(1, 1, 3));
  SpriteRenderer* topBg = Sprite(art, "Top Bg Sprite (2)", {0, 0.7f, 0});
  SpriteRenderer* other = Sprite(art, "Frame", {0, 0.7f, 0});

  SceneNode* level = world.CreateNode("Level");
  auto* controller = level->AddComponent<LevelController>();
  SceneNode* mainImage = level->CreateChild("MainImage");
  SpriteRenderer* win = Sprite(mainImage, "WinImg", {0, 0, 0.4f});
  SceneNode* shadowImage = level->CreateChild("ShadowImage");
  SpriteRenderer* shadow = Sprite(shadowImage, "ShadowImg", {0, 0, 0.6f});
  controller->WinImg = win->Node()->GetRef();
  controller->ShadowImg = shadow->Node()->GetRef();

  ScopedLogCapture log;
  ASSERT_TRUE(controller->UpdateAnimationInEditor());
  for (SpriteRenderer* s : {win, shadow}) {
    EXPECT_EQ(s->Sprite, "Sprites/Levels/7");
    EXPECT_NEAR(s->Node()->Position().x, top->Node()->Position().x, 1e-5f);
    EXPECT_FLOAT_EQ(s->Node()->LocalPosition().y, 0.22f);
    EXPECT_NEAR(glm::distance(s->Node()->LocalScale(), top->Node()->LossyScale()), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(s->Node()->Rotation(), top->Node()->Rotation())), 1.0f, 1e-5f);
  }
  // Height and x are overwritten, but each picture keeps its own depth, 0.4 and 0.6.
  EXPECT_FLOAT_EQ(win->Node()->LocalPosition().z, 0.4f);
  EXPECT_FLOAT_EQ(shadow->Node()->LocalPosition().z, 0.6f);
  EXPECT_FALSE(mainImage->ActiveSelf());
  EXPECT_FALSE(shadowImage->ActiveSelf());

  EXPECT_EQ(bottom->Sprite, "Sprites/Levels/7");
  // The x scale is the top sprite's local 1.5, not its world value of 3, while the bottom keeps
  // its own z of 3 instead of taking 0.75.
  EXPECT_FLOAT_EQ(bottom->Node()->LocalScale().x, 1.5f);
  EXPECT_FLOAT_EQ(bottom->Node()->LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(bottom->Node()->LocalScale().z, 3.0f);
  EXPECT_FLOAT_EQ(bottom->Node()->LocalPosition().y, -0.009f);
  EXPECT_FLOAT_EQ(topBg->Node()->LocalPosition().y, 0.0003f);
  // Frame started at the same height of 0.7 as the background sprite, so its name alone keeps it
  // from being moved.
  EXPECT_FLOAT_EQ(other->Node()->LocalPosition().y, 0.7f);
  const auto lines = log.Texts();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("EDITOR UPDATE SUCCESS!!! - ", 0) == 0; }));
}

TEST_F(PrepareLevelTest, WithoutATopSpriteItSaysSoAndChangesNothing) {
  SceneNode* level = world.CreateNode("Level");
  auto* controller = level->AddComponent<LevelController>();
  SpriteRenderer* win = Sprite(level, "WinImg", {0, 0.5f, 0});
  controller->WinImg = win->Node()->GetRef();
  ScopedLogCapture log;
  EXPECT_FALSE(controller->UpdateAnimationInEditor());
  EXPECT_TRUE(log.Contains("CANNOT FIND TOP SPRITE!!!"));
  EXPECT_FLOAT_EQ(win->Node()->LocalPosition().y, 0.5f);
  // Here the picture hangs directly under the level. A successful run hides the picture's parent,
  // which would switch off the level itself, so this also shows that the step stopped early.
  EXPECT_TRUE(level->ActiveSelf());
}

// A shipped level's win throws paper flecks around the finished picture once the picture has
// landed, on screen wherever the camera framed it, and they are gone again a few seconds on.
TEST_F(FlowTest, ShippedLevelWinBurstsPaperFlecksAroundThePicture) {
  ConfigGame::LevelOrderList = {"1", "2"};
  MakeRoot();
  MakeProgression();
  Tick();
  Tick();
  SceneNode* burst = world.Find("Level/WinBurst");
  ASSERT_NE(burst, nullptr);
  EXPECT_FALSE(burst->ActiveInHierarchy());
  auto* order = Puzzle()->OrderForWins.front().Get();
  // The winning order is read from the level's own data: pairs of order number and plate name sort
  // by number first, which gives the folding sequence without naming plates in the test.
  std::vector<std::pair<int, std::string>> rows;
  for (auto& row : order->ListOrderWin) rows.emplace_back(row.Order, row.FoldPlate.Get()->Node()->Name());
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> plates;
  for (auto& [n, name] : rows) plates.push_back(name);
  FoldInOrder(plates);
  auto* game = world.FindComponent<GameController>();
  while (game->IsPlaying()) Tick();
  // Measured from the recognised win: at 0.9 s the burst is still inactive, at 1.4 s it must be
  // running.
  Seconds(0.9f);
  EXPECT_FALSE(burst->ActiveInHierarchy()) << "not before the picture lands";
  Seconds(0.5f);
  ASSERT_TRUE(burst->ActiveInHierarchy());
  // The picture is projected to the screen because the fleck positions are compared with it there,
  // in two dimensions.
  const Vec3 picture = Camera::Main(world)->WorldToScreenPoint(world.Find("Level/MainImage/WinImg")->Position());
  size_t live = 0;
  float reach = 0;
  for (ParticleSystem* flecks : burst->GetComponentsInChildren<ParticleSystem>()) {
    live += flecks->Particles().size();
    for (const auto& p : flecks->Particles()) reach = std::max(reach, glm::distance(Vec2(p.position), Vec2(picture)));
  }
  EXPECT_GE(live, 60u);
  EXPECT_GT(reach, 300.0f) << "thrown out beyond the picture";
  // About 4.4 s after the win, no fleck may be left in any of the burst's systems.
  Seconds(3.0f);
  live = 0;
  for (ParticleSystem* flecks : burst->GetComponentsInChildren<ParticleSystem>()) live += flecks->Particles().size();
  EXPECT_EQ(live, 0u);
}

}  // namespace
}  // namespace crease
