/*
 * Plays puzzles from their scene files to the win screen, with simulated taps in a world that has
 * no window. A test builds a PuzzleScene, sets the static level order and start name it needs, and
 * only then calls Open, because the first puzzle is already chosen when Open returns. After that
 * the world moves only when Tick, Frames, TapPlate or Solve is called. Outcomes are read from the
 * group's Results, the simulated OS, the captured log and which canvas nodes are active. The
 * editor-mode test skips Open and builds its level manager by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/ports/os.h"
#include "platform/render/camera.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/particle_system.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/game_test_controller.h"
#include "puzzle/level_manager.h"
#include "puzzle/puzzle_object.h"
#include "puzzle/win_confetti_effect.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// Fixed step, so frame counts read as time: 6 frames are 0.1 s, 30 are 0.5 s and 120 are 2 s.
constexpr float kDt = 1.0f / 60.0f;

// The stand-alone puzzle scene in a world of its own, with a level order of its choosing.
struct PuzzleScene {
  // Declared first and so destroyed last, after the log capture has ended.
  World world;
  std::shared_ptr<Resources> resources;
  std::shared_ptr<SimulatedOs> os = std::make_shared<SimulatedOs>();
  ScopedLogCapture log;
  // The level order and start name are process-wide statics. These copies are taken when the scene
  // is constructed, so a test has to construct it before assigning either of them.
  std::vector<std::string> savedOrder = ConfigGame::LevelOrderList;
  std::string savedStart = GameTestController::StartLevelName;
  // Null until Open has found them. Group and TapPlate dereference game, so they may be used only
  // after a successful Open.
  GameTestController* game = nullptr;
  LevelManager* levels = nullptr;

  explicit PuzzleScene(std::string contentRoot = CREASE_CONTENT_DIR)
      : resources(std::make_shared<Resources>(std::move(contentRoot))) {
    // TapPlate's pointer positions are pixels of this screen, so the size is set before the camera
    // is asked for any.
    world.GetInput().SetScreenSize(1080, 1920);
    world.SetService(resources);
    world.SetService<Os>(os);
  }
  // Runs even when a failed ASSERT leaves the test early, so the next test starts with the
  // original order and start name.
  ~PuzzleScene() {
    ConfigGame::LevelOrderList = savedOrder;
    GameTestController::StartLevelName = savedStart;
  }

  // ASSERT macros return from this function only: after a failed load the failure is recorded, but
  // the calling test carries on.
  void Open(const std::string& scene = "PuzzleTest") {
    auto doc = resources->LoadJson("Scenes/" + scene);
    ASSERT_TRUE(doc);
    SceneLoadResult r = SceneFile::Instantiate(world, resources.get(), *doc, scene, world.CreateScene(scene));
    ASSERT_TRUE(r.ok) << r.ErrorText();
    game = world.FindComponent<GameTestController>();
    levels = world.FindComponent<LevelManager>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(levels, nullptr);
    // Gives the new components their first frame, so callers can look at the current puzzle right
    // after Open.
    Tick();
  }

  void Tick() { world.Tick(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  // Looked up afresh on each call, because Next may replace the puzzle. Don't keep the result
  // across a level change. It is null when no puzzle could be loaded.
  FoldPlateGroupController* Group() const {
    PuzzleObject* p = game->CurrentPuzzle();
    return p ? p->Group() : nullptr;
  }
  SceneNode* Node(const std::string& path) const { return world.Find(path); }

  // Taps the centre of the plate's collider, as a finger would.
  void TapPlate(const std::string& plate) {
    // The search starts at the current puzzle, since plate names such as "A" occur in more than
    // one puzzle.
    SceneNode* root = game->CurrentPuzzle()->Node();
    SceneNode* n = root->Find(plate);
    ASSERT_NE(n, nullptr) << plate;
    Vec3 s = Camera::Main(world)->WorldToScreenPoint(n->GetComponentsInChildren<Collider>().front()->WorldCenter());
    // Down and up are queued together, so a single tick handles the whole tap.
    world.GetInput().QueuePointerDown({s.x, s.y});
    world.GetInput().QueuePointerUp({s.x, s.y});
    Tick();
  }
  // Folds the plates in this order, each to its end.
  void Solve(const std::vector<std::string>& plates) {
    // Each plate takes 32 frames, one in TapPlate and 31 here, or about 0.53 s. The next tap
    // therefore comes after the fold has ended; {"A", "B"} takes 64 frames.
    for (const std::string& p : plates) {
      TapPlate(p);
      Frames(31);
    }
  }
  // A path that finds nothing counts as inactive, so false does not prove that the node exists.
  bool Active(const std::string& path) const {
    SceneNode* n = Node(path);
    return n && n->ActiveInHierarchy();
  }
};

// CurrentLevel is an index into this list: 0 is won by folding A, 1 by folding A and then B.
const std::vector<std::string> kTwoTestPuzzles = {"TestPuzzle_OnePlate", "TestPuzzle_TwoPlates"};

TEST(PuzzleScene, WinShowsCheckConfettiAndNextWhichLoadsTheFollowingPuzzle) {
  PuzzleScene s;
  ConfigGame::LevelOrderList = kTwoTestPuzzles;
  s.Open();
  EXPECT_TRUE(s.log.Contains("Get Level Name: TestPuzzle_OnePlate"));
  EXPECT_EQ(s.os->VSyncCount, 0);
  EXPECT_EQ(s.os->TargetFrameRate, 60);
  EXPECT_FALSE(s.os->MultiTouch);
  ASSERT_NE(s.Group(), nullptr);
  EXPECT_EQ(s.game->CurrentPuzzle()->Node()->Parent(), s.levels->Node());
  EXPECT_TRUE(s.Group()->IsCanPlaying);
  EXPECT_TRUE(s.game->IsPlaying());
  EXPECT_FALSE(s.Active("Canvas/BtnNext"));
  EXPECT_FALSE(s.Active("Canvas/ResultSuccessCheck"));

  s.Solve({"A"});
  EXPECT_FALSE(s.game->IsPlaying());
  EXPECT_FALSE(s.Group()->IsCanPlaying);
  // Comparing the whole list checks the count as well: one pulse of 500 for a win, where a failed
  // attempt gives 150.
  EXPECT_EQ(s.os->Vibrations, std::vector<int>{500});
  EXPECT_TRUE(s.Active("Canvas/ResultSuccessCheck"));
  EXPECT_TRUE(s.Active("Canvas/BtnNext"));
  for (const char* c : {"Canvas/WinConfettiEffect/ConfettiLeft", "Canvas/WinConfettiEffect/ConfettiRight"}) {
    EXPECT_TRUE(s.Active(c)) << c;
    EXPECT_TRUE(s.Node(c)->GetComponent<ParticleSystem>()->IsPlaying()) << c;
  }
  // The check mark is punched and comes back to its own scale.
  SceneNode* check = s.Node("Canvas/ResultSuccessCheck");
  // Two samples of the punch: 6 frames after Solve the scale must still be off, and 30 frames
  // later it must be exactly 1 again.
  s.Frames(6);
  EXPECT_NE(check->LocalScale(), Vec3(1));
  s.Frames(30);
  EXPECT_EQ(check->LocalScale(), Vec3(1));
  // The index moves on with the win itself, before the button is pressed; the button then loads
  // the puzzle at that index.
  EXPECT_EQ(s.game->CurrentLevel(), 1);

  // Kept before the click, which changes CurrentPuzzle. It may be read until the next tick, when
  // the old node is destroyed.
  SceneNode* first = s.game->CurrentPuzzle()->Node();
  ASSERT_TRUE(s.Node("Canvas/BtnNext")->GetComponent<Button>()->Click());
  EXPECT_TRUE(s.log.Contains("Click button load next level"));
  EXPECT_TRUE(s.log.Contains("Get Level Name: TestPuzzle_TwoPlates"));
  EXPECT_FALSE(first->ActiveSelf());  // the old puzzle is switched off at once, destroyed later
  EXPECT_FALSE(s.Active("Canvas/BtnNext"));
  EXPECT_FALSE(s.Active("Canvas/ResultSuccessCheck"));
  EXPECT_FALSE(s.Active("Canvas/WinConfettiEffect/ConfettiLeft"));
  // One frame carries out the delayed destruction, leaving the new puzzle as the manager's only
  // child.
  s.Tick();
  EXPECT_EQ(s.levels->Node()->ChildCount(), 1u);
  EXPECT_EQ(s.game->CurrentPuzzle()->Node()->Name(), "TestPuzzle_TwoPlates");
}

TEST(PuzzleScene, AfterTheLastPuzzleNextPlaysTheLastAgain) {
  PuzzleScene s;
  ConfigGame::LevelOrderList = kTwoTestPuzzles;
  // Starts at index 1, the end of the list, so that a win has no following puzzle to move to.
  GameTestController::StartLevelName = "TestPuzzle_TwoPlates";
  s.Open();
  EXPECT_EQ(s.game->CurrentLevel(), 1);
  s.Solve({"A", "B"});
  ASSERT_EQ(s.Group()->Results, std::vector<bool>{true});
  EXPECT_EQ(s.game->CurrentLevel(), 1);  // no wrap-around to the first
  s.Node("Canvas/BtnNext")->GetComponent<Button>()->Click();
  s.Tick();
  EXPECT_EQ(s.game->CurrentPuzzle()->Node()->Name(), "TestPuzzle_TwoPlates");
  EXPECT_TRUE(s.Group()->IsCanPlaying);
  // An empty fold list shows that the puzzle is ready to play again, not still in its solved
  // state.
  EXPECT_TRUE(s.Group()->ListOrderFoldPlate.empty());
  // SkipLevel at the end stays there too.
  s.game->SkipLevel();
  EXPECT_EQ(s.game->CurrentLevel(), 1);
}

TEST(PuzzleScene, AFailedAttemptOnlyVibratesAndThePuzzleCanBeRetried) {
  PuzzleScene s;
  ConfigGame::LevelOrderList = kTwoTestPuzzles;
  GameTestController::StartLevelName = "TestPuzzle_TwoPlates";
  s.Open();
  // Both plates fold, but in the wrong order, and the verdict comes once for the whole attempt.
  s.Solve({"B", "A"});
  EXPECT_EQ(s.Group()->Results, std::vector<bool>{false});
  EXPECT_EQ(s.os->Vibrations, std::vector<int>{150});
  EXPECT_TRUE(s.game->IsPlaying());
  EXPECT_FALSE(s.Active("Canvas/ResultSuccessCheck"));
  EXPECT_FALSE(s.Active("Canvas/BtnNext"));
  s.Frames(120);  // the shake and the unfold of both
  ASSERT_TRUE(s.Group()->ListOrderFoldPlate.empty());
  s.Solve({"A", "B"});
  // Results keeps every verdict of this group, so the earlier false still standing here shows that
  // the retry ran on the same puzzle without a reload.
  EXPECT_EQ(s.Group()->Results, (std::vector<bool>{false, true}));
  EXPECT_TRUE(s.Active("Canvas/BtnNext"));
}

TEST(PuzzleScene, VibrationSwitchedOffInTheSettingsKeepsThePhoneStill) {
  MemoryPreferenceStore store;
  // The old instance is dropped before the store is swapped, so the setting below is made on an
  // instance created with this store.
  DataManager::ResetInstance();
  DataManager::SetStore(&store);
  DataManager::Instance().SettingData.SetVibration(false);
  {
    // The inner block destroys the scene before the data manager is reset and its store taken
    // away.
    PuzzleScene s;
    ConfigGame::LevelOrderList = kTwoTestPuzzles;
    GameTestController::StartLevelName = "TestPuzzle_TwoPlates";
    s.Open();
    s.Solve({"B", "A"});
    // The verdicts are asserted so that an empty vibration list means silence after a real failure
    // and a real win, not that nothing was played.
    ASSERT_EQ(s.Group()->Results, std::vector<bool>{false});
    s.Frames(120);
    s.Solve({"A", "B"});
    ASSERT_EQ(s.Group()->Results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.os->Vibrations.empty());
  }
  DataManager::ResetInstance();
  // The store is a local of this test, so the static pointer to it must not outlive the test.
  DataManager::SetStore(nullptr);
}

TEST(PuzzleScene, UnknownStartNameAndMissingTemplatesAreReportedNotFatal) {
  // In each case, line is a piece of text that some log entry must contain, and loaded says
  // whether a puzzle exists after Open. An unknown start name falls back to index 0 and still
  // plays; a missing template leaves no puzzle, with the index also at 0.
  struct Case {
    const char* name;
    std::vector<std::string> order;
    std::string start;
    const char* line;
    bool loaded;
  } cases[] = {
      {"unknown start name", kTwoTestPuzzles, "NoSuchLevel", "no puzzle named \"NoSuchLevel\"", true},
      // Neither a template nor a level scene: tried twice, then one error line.
      {"missing template", {"NoSuchPuzzle"}, "", "could not create the puzzle \"NoSuchPuzzle\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleScene s;
    ConfigGame::LevelOrderList = c.order;
    GameTestController::StartLevelName = c.start;
    s.Open();
    bool found = false;
    for (const std::string& l : s.log.Texts()) found |= l.find(c.line) != std::string::npos;
    EXPECT_TRUE(found) << c.line;
    EXPECT_EQ(s.game->CurrentPuzzle() != nullptr, c.loaded);
    EXPECT_EQ(s.game->CurrentLevel(), 0);
    if (!c.loaded) {
      // The level name is logged once per load, not once per try.
      EXPECT_EQ(s.log.Count("Get Level Name: NoSuchPuzzle"), 1u);
      // The template is asked for twice before giving up.
      EXPECT_EQ(s.log.Count("Resource not found: \"Prefabs/LevelPuzzle/Levels/NoSuchPuzzle\""), 2u);
    }
  }
}

// A level made as a scene of its own (puzzle under the level's GameController) has no
// template: the stand-alone scene plays that scene's puzzle, without the level around it.
TEST(PuzzleScene, LevelSceneWithoutTemplateLendsItsPuzzle) {
  // A content folder with just the puzzle scene, the sprites and L1, so no template for L1 can be
  // found. Clearing it first removes what a run that stopped at a failed ASSERT left behind.
  const fs::path root = fs::path(testing::TempDir()) / "crease_puzzle_scene_content";
  fs::remove_all(root);
  fs::create_directories(root / "Scenes");
  fs::copy_file(fs::path(CREASE_CONTENT_DIR) / "Scenes/PuzzleTest.json", root / "Scenes/PuzzleTest.json");
  fs::copy(fs::path(CREASE_CONTENT_DIR) / "Sprites", root / "Sprites", fs::copy_options::recursive);
  {
    // The worked-order fixture with its puzzle moved under a GameController, as levels have it.
    Resources content(CREASE_CONTENT_DIR);
    Json doc = *content.LoadJson("Scenes/Fixture_WorkedOrder");
    std::string text = doc.dump();
    // The opening quote limits the match to paths that begin with Puzzle/. The 8 matched
    // characters become 23, and the step of 23 moves the search past the inserted text.
    for (size_t at = 0; (at = text.find("\"Puzzle/", at)) != std::string::npos; at += 23)
      text.replace(at, 8, "\"GameController/Puzzle/");
    Json moved = Json::parse(text);
    Json level = Json{{"nodes", Json::array()}};
    // Only the top-level Puzzle node is wrapped; the others are carried over as they are, in the
    // same order.
    for (Json& n : moved["nodes"]) {
      if (n["name"] == "Puzzle")
        level["nodes"].push_back(
            Json{{"name", "GameController"}, {"components", Json::array({Json{{"type", "GameController"}}})},
                 {"children", Json::array({n})}});
      else
        level["nodes"].push_back(n);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene reads it.
    std::ofstream(root / "Scenes/L1.json") << level.dump(2);
  }
  PuzzleScene s(root.string());
  ConfigGame::LevelOrderList = {"L1"};
  s.Open();
  ASSERT_NE(s.game->CurrentPuzzle(), nullptr);
  SceneNode* puzzle = s.game->CurrentPuzzle()->Node();
  EXPECT_EQ(puzzle->Name(), "Puzzle");
  EXPECT_EQ(puzzle->Parent(), s.levels->Node());
  // After one frame nothing of the level around the borrowed puzzle may remain.
  s.Tick();
  EXPECT_EQ(s.world.Find("//GameController"), nullptr);
  ASSERT_NE(s.Group(), nullptr);
  EXPECT_EQ(s.Group()->ListAllFoldPlate.size(), 5u);
  EXPECT_EQ(s.Group()->OrderForWins.size(), 1u);
  s.Solve({"A", "C", "E", "B", "D"});
  EXPECT_EQ(s.Group()->Results, std::vector<bool>{true});
  EXPECT_TRUE(s.Active("Canvas/BtnNext"));
  fs::remove_all(root);
}

TEST(PuzzleScene, EditorModeSwitchesTheScenePuzzlesOnAndOff) {
  PuzzleScene s;
  s.world.CreateScene("Editor");
  // The flag and the puzzle list are filled in before EndLoad hands over the finished nodes.
  s.world.BeginLoad();
  SceneNode* managerNode = s.world.CreateNode("LevelManager");
  auto* manager = managerNode->AddComponent<LevelManager>();
  manager->IsTestLevelEditor = true;
  std::vector<SceneNode*> made;
  for (const char* name : {"First", "Second"}) {
    SceneNode* n = managerNode->CreateChild(name);
    manager->ListPuzzle.emplace_back(n->AddComponent<PuzzleObject>());
    // Both start switched off, so an active node later can only be the work of LoadPuzzle.
    n->SetActive(false);
    made.push_back(n);
  }
  s.world.EndLoad({managerNode});
  s.Tick();
  EXPECT_EQ(manager->GetNumLevel(), 2);
  EXPECT_EQ(manager->IndexOfLevel("Second"), 1);
  EXPECT_EQ(manager->LoadPuzzle(1)->Node(), made[1]);
  EXPECT_TRUE(made[1]->ActiveSelf());
  EXPECT_FALSE(made[0]->ActiveSelf());
  manager->HideAll();
  EXPECT_FALSE(made[1]->ActiveSelf());
  s.Tick();
  EXPECT_EQ(managerNode->ChildCount(), 2u);  // nothing destroyed in editor mode
  // Index 2 is one past the end: no puzzle is returned, yet CurrentIndex still takes the requested
  // value.
  EXPECT_EQ(manager->LoadPuzzle(2), nullptr);
  EXPECT_EQ(manager->CurrentIndex(), 2);
}

TEST(PuzzleScene, APuzzleStandingInTheScenePlayedAgainGivesOneVerdictPerWin) {
  PuzzleScene s;
  // The puzzles are nodes of this scene, so playing one again reuses the same object along with
  // its Results.
  s.Open("Fixture_PuzzleScene");
  EXPECT_EQ(s.game->CurrentPuzzle()->Node()->Name(), "OnePlate");
  s.Solve({"A"});
  ASSERT_TRUE(s.Node("Canvas/BtnNext")->GetComponent<Button>()->Click());
  s.Tick();
  EXPECT_FALSE(s.Active("LevelManager/OnePlate"));
  s.Solve({"A", "B"});
  // Next after the last puzzle brings the same one back, wired once more.
  ASSERT_TRUE(s.Node("Canvas/BtnNext")->GetComponent<Button>()->Click());
  s.Tick();
  EXPECT_EQ(s.game->CurrentPuzzle()->Node()->Name(), "TwoPlates");
  s.TapPlate("A");  // undo both, then win again
  s.Frames(60);
  ASSERT_TRUE(s.Group()->ListOrderFoldPlate.empty());
  s.Solve({"A", "B"});
  // Two wins, two entries: a win handler connected twice by the replay would show up here or as an
  // extra pulse below. The three pulses are OnePlate once and TwoPlates twice.
  EXPECT_EQ(s.Group()->Results, (std::vector<bool>{true, true}));
  EXPECT_EQ(s.os->Vibrations, (std::vector<int>{500, 500, 500}));
}

TEST(PuzzleScene, ConfettiHideStopsEveryParticleSystemBelowIt) {
  PuzzleScene s;
  ConfigGame::LevelOrderList = kTwoTestPuzzles;
  s.Open();
  auto* confetti = s.world.FindComponent<WinConfettiEffect>();
  ASSERT_NE(confetti, nullptr);
  confetti->Show();
  // Lets particles come to life first, so that the later false is due to Hide.
  s.Frames(3);
  SceneNode* left = s.Node("Canvas/WinConfettiEffect/ConfettiLeft");
  ASSERT_TRUE(left->GetComponent<ParticleSystem>()->IsAlive());
  confetti->Hide();
  EXPECT_FALSE(left->ActiveSelf());
  EXPECT_FALSE(left->GetComponent<ParticleSystem>()->IsAlive());
}

}  // namespace
}  // namespace crease
