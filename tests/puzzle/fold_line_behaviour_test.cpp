#include <gtest/gtest.h>

#include "fold_puzzle_fixture.h"
#include "platform/render/mesh.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_state.h"

namespace crease {
namespace {

constexpr int kFoldFrames = 30;

// S, H, W and X side by side; X's line is re-linked by each test before the first frame.
struct Lines : ::testing::Test {
  FoldPuzzle puzzle;
  FoldLineBehaviour* x = nullptr;
  void SetUp() override {
    puzzle.Build({{"S", {-1, 0, 0}, 0}, {"H", {1, 0, 0}, 180}, {"W", {0, 0, 1.5f}, 90}, {"X", {0, 0, -1.5f}, 270}});
    x = puzzle.Line("X");
    x->SourceFoldPlate = nullptr;
    puzzle.WatchAll();
  }
  FoldPlateController* P(const char* n) { return puzzle.Plate(n); }
  bool Shown() { return x->IsVisible(); }
  // Each tap runs the frame that reads it: the line must already have changed in that frame.
  void Fold(const char* n) { puzzle.Tap(n); }
  void Settle() { puzzle.Frames(kFoldFrames + 1); }
};

TEST_F(Lines, SourceLineHidesWhenItsPlateBeginsToFoldAndShowsWhenItBeginsToUnfold) {
  puzzle.Tick();
  FoldLineBehaviour* s = puzzle.Line("S");
  EXPECT_TRUE(s->IsVisible());
  Fold("S");
  EXPECT_FALSE(s->IsVisible());
  Settle();
  puzzle.Tap("S");  // undo: the unfold begins in the next frame
  EXPECT_FALSE(s->IsVisible());
  puzzle.Tick();
  EXPECT_EQ(P("S")->State, FoldPlateState::Unfolding);
  EXPECT_TRUE(s->IsVisible());  // before the plate lies flat
}

TEST_F(Lines, ShowWithLineAppearsWithThatFoldAndGoesWithItsUnfold) {
  x->ShowWith = P("W");
  puzzle.Tick();
  EXPECT_FALSE(Shown());
  Fold("W");
  EXPECT_TRUE(Shown());
  Settle();
  puzzle.Tap("W");
  puzzle.Tick();
  EXPECT_FALSE(Shown());
}

TEST_F(Lines, HideWithLineGoesWithThatFoldAndReturnsWithItsUnfold) {
  x->HideWith = P("H");
  puzzle.Tick();
  EXPECT_TRUE(Shown());
  Fold("H");
  EXPECT_FALSE(Shown());
  Settle();
  puzzle.Tap("H");
  puzzle.Tick();
  EXPECT_TRUE(Shown());
}

TEST_F(Lines, ShowWithStaysHiddenWhileHideWithIsFoldedOrFolding) {
  x->ShowWith = P("W");
  x->HideWith = P("H");
  puzzle.Tick();
  Fold("H");
  puzzle.Frames(3);  // H still turning over
  Fold("W");
  EXPECT_FALSE(Shown());
  Settle();
  // With H flat again the same fold reveals the line.
  puzzle.Tap("H");  // undoes H and W, newest first
  puzzle.Frames(kFoldFrames + 20);
  ASSERT_TRUE(puzzle.Group()->IsAllUnfolded());
  Fold("W");
  EXPECT_TRUE(Shown());
}

TEST_F(Lines, ShowWithRevealsALockedSourcesLineOnlyOnceTheSourceIsFree) {
  FoldPlateController* xp = P("X");
  xp->LockingPlates = {P("H")};
  x->SourceFoldPlate = xp;
  x->ShowWith = P("W");
  puzzle.Tick();
  EXPECT_FALSE(Shown());
  Fold("W");
  EXPECT_FALSE(Shown());  // the source is still locked
  puzzle.Frames(2);
  Fold("H");
  EXPECT_TRUE(Shown());  // freed at the start of H's fold
}

TEST_F(Lines, LastSignalDecidesWhenSeveralLinksApply) {
  x->HideWith = P("H");
  x->ShowWith = P("W");
  puzzle.Tick();
  EXPECT_FALSE(Shown());  // W flat
  Fold("W");
  EXPECT_TRUE(Shown());
  puzzle.Frames(2);
  Fold("H");
  EXPECT_FALSE(Shown());
}

TEST(FoldLineThickness, LineIsTheSameThinWhateverTheParentsScale) {
  struct Case {
    const char* why;
    Vec3 groupScale;
    Vec3 plateScale;
  } cases[] = {
      {"unscaled", Vec3(1), Vec3(1)},
      {"puzzle scaled up", Vec3(2.5f), Vec3(1)},
      {"puzzle scaled down", Vec3(0.37f), Vec3(1)},
      {"plate stretched", Vec3(1), Vec3(3, 1, 0.5f)},
      {"both", Vec3(1.8f), Vec3(0.4f, 2, 1.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FoldPuzzle puzzle;
    PlateSetup plan{"A", {-1, 0, 0}, 0};
    plan.scale = c.plateScale;
    puzzle.Build({plan, {"B", {1, 0, 0}, 180}}, c.groupScale);
    puzzle.Tick();
    SceneNode* line = puzzle.Line("A")->Node();
    // The line's own z axis, in world units: its thickness.
    EXPECT_NEAR(glm::length(line->TransformVector(Axis::Forward)), FoldLineBehaviour::kThickness, 1e-7f);
    // Length and width follow the parents as before.
    Vec3 lossyPlate = c.groupScale * c.plateScale;
    EXPECT_NEAR(glm::length(line->TransformVector(Axis::Right)), lossyPlate.x, 1e-5f);
    // The line stays where the template put it among its siblings.
    EXPECT_EQ(line->Parent(), puzzle.world.Find("Puzzle/A"));
    EXPECT_EQ(line->SiblingIndex(), 1u);
  }
}

TEST(FoldLineThickness, FixtureLinesAreThinAndOnTheirHinges) {
  for (const char* scene : {"Fixture_WorkedOrder", "Fixture_Locking", "Fixture_NoOrder"}) {
    SCOPED_TRACE(scene);
    FoldPuzzle puzzle;
    ASSERT_TRUE(puzzle.Load(scene));
    puzzle.Tick();
    for (auto& plate : puzzle.Group()->ListAllFoldPlate) {
      SCOPED_TRACE(plate->Node()->Name());
      FoldLineBehaviour* line = plate->FoldLine.Get();
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->SourceFoldPlate.Get(), plate.Get());
      EXPECT_NEAR(glm::length(line->Node()->TransformVector(Axis::Forward)), FoldLineBehaviour::kThickness, 1e-7f);
      EXPECT_NEAR(line->Node()->Forward().y, 1.0f, 1e-6f);  // thin across the picture plane
      EXPECT_EQ(plate->BodyTransform->Name(), "Body");
      EXPECT_NEAR(glm::length(line->Node()->Position() - plate->BodyTransform->Position()), 0.0f, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace crease
