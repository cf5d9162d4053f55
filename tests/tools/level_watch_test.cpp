// The watch loop: the stand-alone puzzle scene plays a level file given by path, plays it again
// after each save, and keeps the last good version playable through a save that does not load,
// naming the file, line and node of the fault. Both ways of noticing a save are driven.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/app.h"
#include "level_watch.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/game_test_controller.h"

namespace crease {
namespace {

namespace fs = std::filesystem;
using namespace authoring;

const fs::path kFixtures = fs::path(CREASE_TEST_DATA_DIR) / "tools/fixtures/doctor";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A save as an editor makes it: a new file renamed over the old one.
void Save(const fs::path& p, const std::string& text) {
  fs::path tmp = p;
  tmp += ".saving";
  std::ofstream(tmp, std::ios::binary) << text;
  fs::rename(tmp, p);
}

class LevelWatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("crease-watch-" + std::to_string(getpid()) + (GetParam() ? "-poll" : "-inotify"));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _file = _dir / "level.json";
    Save(_file, ReadText(kFixtures / "clean.json"));
    App::Options options;
    options.ContentDir = CREASE_CONTENT_DIR;
    std::string error;
    _app = App::Create(options, error);
    ASSERT_TRUE(_app) << error;
    ASSERT_TRUE(_app->Open("PuzzleTest").Ok);
    LevelWatch::Options watchOptions;
    watchOptions.Polling = GetParam();
    watchOptions.Doctor = false;
    _watch = std::make_unique<LevelWatch>(_app->GetWorld(), _app->GetResources(), _file.string(), watchOptions);
    _watch->Say = [this](const std::string& line) { _said.push_back(line); };
  }
  void TearDown() override {
    _watch.reset();
    _app.reset();
    fs::remove_all(_dir);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      _app->Tick(1.0f / 60);
      _watch->Poll();
    }
  }

  // Frames (with real time passing, as the window's do) until `done`, for a few seconds at most.
  template <class F>
  bool FramesUntil(F done) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5); std::chrono::steady_clock::now() < end;) {
      Frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  FoldPlateGroupController* Group() {
    auto* game = _app->GetWorld().FindComponent<GameTestController>();
    PuzzleObject* puzzle = game ? game->CurrentPuzzle() : nullptr;
    return puzzle ? _app->GetWorld().FindComponent<FoldPlateGroupController>() : nullptr;
  }

  std::string PlateNames() {
    std::string names;
    if (FoldPlateGroupController* g = Group())
      for (const auto& p : g->ListAllFoldPlate) names += p->Node()->Name();
    return names;
  }

  // A finger on the plate's middle, through the puzzle's own ray cast.
  FoldPlateState TapPlate(const std::string& name) {
    FoldPlateController* plate = nullptr;
    for (const auto& p : Group()->ListAllFoldPlate)
      if (p->Node()->Name() == name) plate = p.Get();
    EXPECT_TRUE(plate);
    if (!plate) return FoldPlateState::Unfolded;
    Vec3 s = Camera::Main(_app->GetWorld())->WorldToScreenPoint(plate->Node()->GetComponentInChildren<Collider>()->WorldCenter());
    _app->GetWorld().GetInput().QueuePointerDown(Vec2(s.x, s.y));
    _app->GetWorld().GetInput().QueuePointerUp(Vec2(s.x, s.y));
    Frames(3);
    return plate->State;
  }

  fs::path _dir, _file;
  std::unique_ptr<App> _app;
  std::unique_ptr<LevelWatch> _watch;
  std::vector<std::string> _said;
};

TEST_P(LevelWatchTest, ASaveIsPlayedAndASaveThatDoesNotLoadKeepsTheLastGoodLevelPlayable) {
  ASSERT_TRUE(_watch->Start());
  Frames(3);
  EXPECT_EQ(PlateNames(), "ABC");

  // The puzzle turned a quarter, its plates renamed: the new file is played.
  Save(_file, ReadText(kFixtures / "clean_turned.json"));
  ASSERT_TRUE(FramesUntil([&] { return _watch->Version() == 2; })) << "the save was never noticed (" << _watch->WatchMethod() << ")";
  Frames(2);
  EXPECT_EQ(PlateNames(), "PQR");
  EXPECT_TRUE(_watch->Errors().empty());

  // Broken JSON: the last good level stays, and answers taps.
  std::string broken = ReadText(kFixtures / "load_broken_json.json");
  Save(_file, broken);
  ASSERT_TRUE(FramesUntil([&] { return !_watch->Errors().empty(); }));
  EXPECT_EQ(_watch->Version(), 2);
  EXPECT_EQ(PlateNames(), "PQR");
  EXPECT_EQ(_watch->Errors().front().rfind(_file.string() + ":48: not valid JSON: line 48, column 7", 0), 0u)
      << _watch->Errors().front();
  EXPECT_EQ(TapPlate("P"), FoldPlateState::Folding);

  // A field the loader refuses: named with its node and line, still the old level.
  Save(_file, ReadText(kFixtures / "load_unknown_field.json"));
  ASSERT_TRUE(FramesUntil([&] { return !_watch->Errors().empty() && _watch->Errors().front().find("unknown field") != std::string::npos; }));
  EXPECT_EQ(_watch->Errors().front(),
            _file.string() + ":155: node 'Puzzle/B' component 'FoldPlateController': unknown field 'LockingPlate'");
  EXPECT_EQ(PlateNames(), "PQR");
  EXPECT_FALSE(_said.empty());

  // Mended: played again, the messages gone.
  Save(_file, ReadText(kFixtures / "clean.json"));
  ASSERT_TRUE(FramesUntil([&] { return _watch->Version() == 3; }));
  Frames(2);
  EXPECT_EQ(PlateNames(), "ABC");
  EXPECT_TRUE(_watch->Errors().empty());
  EXPECT_EQ(TapPlate("A"), FoldPlateState::Folding);
}

TEST_P(LevelWatchTest, AFileThatDoesNotLoadAtFirstPlaysNothingUntilASaveThatLoads) {
  Save(_file, ReadText(kFixtures / "load_broken_json.json"));
  EXPECT_FALSE(_watch->Start());
  EXPECT_EQ(_watch->Errors().size(), 1u);
  Frames(3);
  EXPECT_EQ(PlateNames(), "");
  Save(_file, ReadText(kFixtures / "clean.json"));
  ASSERT_TRUE(FramesUntil([&] { return _watch->Version() == 1; }));
  Frames(2);
  EXPECT_EQ(PlateNames(), "ABC");
}

INSTANTIATE_TEST_SUITE_P(ByInotifyAndByPolling, LevelWatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Polling" : "Inotify"; });

}  // namespace
}  // namespace crease
