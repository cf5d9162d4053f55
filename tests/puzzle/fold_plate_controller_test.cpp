#include <gtest/gtest.h>

#include "data/config_game.h"
#include "fold_puzzle_fixture.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_state.h"

namespace crease {
namespace {

constexpr int kFoldFrames = 30;

bool TriggerOn(FoldPuzzle& puzzle, const char* plate) {
  return puzzle.Body(plate)->GetComponent<BoxCollider>()->Enabled();
}

struct Locking : ::testing::Test {
  FoldPuzzle puzzle;
  void SetUp() override {
    ASSERT_TRUE(puzzle.Load("Fixture_Locking"));
    puzzle.WatchAll();
    puzzle.Tick();
  }
};

TEST_F(Locking, PlateIsFreeWhenItsLastLockingPlateBeginsToFoldAndAnswersTapsLater) {
  FoldPlateController* p = puzzle.Plate("P");
  EXPECT_FALSE(p->IsCanFoldByLocking());
  EXPECT_FALSE(TriggerOn(puzzle, "P"));
  EXPECT_FALSE(p->IsFoldLineVisible());
  puzzle.Tap("P");
  EXPECT_EQ(puzzle.record.Count("P.OnFold"), 0u);

  puzzle.Tap("L1");
  EXPECT_EQ(puzzle.record.Sequence("P.OnLock"), (std::vector<std::string>{"P.OnLockByLockingPlates(true)"}));
  EXPECT_FALSE(p->IsFoldLineVisible());
  puzzle.Frames(3);
  puzzle.Tap("L2");  // still mid-fold of L1: beginning to fold is what counts
  const uint64_t b = puzzle.Frame();
  EXPECT_EQ(puzzle.record.FrameOf("P.OnLockByLockingPlates(false)"), b);
  EXPECT_TRUE(p->IsCanFoldByLocking());
  EXPECT_TRUE(p->IsFoldLineVisible());
  EXPECT_FALSE(TriggerOn(puzzle, "P"));

  puzzle.Frames(16);  // b + 16
  puzzle.Tap("P");    // b + 17: the trigger is still off, the press passes through
  EXPECT_EQ(puzzle.record.Count("P.OnFold"), 0u);
  EXPECT_FALSE(TriggerOn(puzzle, "P"));
  puzzle.Tick();  // b + 18 = 0.3 s
  EXPECT_TRUE(TriggerOn(puzzle, "P"));
  puzzle.Tap("P");
  EXPECT_EQ(puzzle.record.FrameOf("P.OnFolding"), b + 19);
}

TEST_F(Locking, PlateLocksAgainWhenALockingPlateBeginsToUnfold) {
  puzzle.Tap("L1");
  puzzle.Tap("L2");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("P");
  puzzle.Frames(kFoldFrames);
  FoldPlateController* p = puzzle.Plate("P");
  ASSERT_EQ(p->State, FoldPlateState::Folded);
  // While P is folded, the plates that lock it refuse to unfold.
  EXPECT_TRUE(puzzle.Plate("L1")->IsLockingUnfoldByPlate);
  EXPECT_TRUE(puzzle.Plate("L2")->IsLockingUnfoldByPlate);
  puzzle.Plate("L1")->UnfoldBody();
  EXPECT_EQ(puzzle.record.Count("L1.OnUnfold"), 0u);
  EXPECT_EQ(puzzle.Plate("L1")->State, FoldPlateState::Folded);

  puzzle.Tap("L2");  // undoes P, then L2
  const uint64_t t = puzzle.Frame();
  puzzle.Tick();
  EXPECT_EQ(puzzle.record.FrameOf("P.OnUnfolding"), t + 1);
  EXPECT_FALSE(puzzle.Plate("L1")->IsLockingUnfoldByPlate);
  EXPECT_FALSE(puzzle.Plate("L2")->IsLockingUnfoldByPlate);
  puzzle.Frames(14);
  EXPECT_EQ(puzzle.record.FrameOf("L2.OnUnfolding"), t + 15);
  EXPECT_EQ(puzzle.record.FrameOf("P.OnLockByLockingPlates(true)", 1), t + 15);
  EXPECT_FALSE(p->IsCanFoldByLocking());
  EXPECT_FALSE(TriggerOn(puzzle, "P"));
  EXPECT_FALSE(p->IsFoldLineVisible());
}

TEST_F(Locking, TapsAreStillRefusedWhenThePlateLocksAgainWithinTheTriggerDelay) {
  puzzle.Tap("L1");
  puzzle.Tap("L2");
  const uint64_t b = puzzle.Frame();
  puzzle.Tap("L2");  // L2 is the newest fold: only it unfolds, in the next frame
  puzzle.Tick();
  ASSERT_EQ(puzzle.record.FrameOf("P.OnLockByLockingPlates(true)", 1), b + 2);
  puzzle.Frames(20);
  // The enable that was already under way still switches the collider on...
  EXPECT_TRUE(TriggerOn(puzzle, "P"));
  puzzle.Tap("P");
  // ...but the plate itself refuses the tap while locked.
  EXPECT_EQ(puzzle.record.Count("P.OnFold"), 0u);
  EXPECT_EQ(puzzle.Plate("P")->State, FoldPlateState::Unfolded);
}

TEST(LockingPlates, OneLockersUnfoldReleasesASharedLockingPlateEvenIfAnotherStillHoldsIt) {
  FoldPuzzle puzzle;
  puzzle.Build({{"L", {-1, 0, 0}, 0}, {"P", {1, 0, 0}, 180, {"L"}}, {"Q", {0, 0, 1.5f}, 90, {"L"}}});
  puzzle.Tick();
  puzzle.Tap("L");
  puzzle.Frames(20);
  puzzle.Tap("P");
  puzzle.Tap("Q");
  puzzle.Frames(kFoldFrames);
  FoldPlateController* l = puzzle.Plate("L");
  ASSERT_EQ(puzzle.Plate("Q")->State, FoldPlateState::Folded);
  EXPECT_TRUE(l->IsLockingUnfoldByPlate);
  puzzle.Tap("Q");
  puzzle.Tick();
  EXPECT_EQ(puzzle.Plate("Q")->State, FoldPlateState::Unfolding);
  EXPECT_EQ(puzzle.Plate("P")->State, FoldPlateState::Folded);
  EXPECT_FALSE(l->IsLockingUnfoldByPlate);
}

// --- height steps ---------------------------------------------------------------------------

struct Heights : ::testing::Test {
  FoldPuzzle puzzle;
  void SetUp() override {
    ASSERT_TRUE(puzzle.Load("Fixture_WorkedOrder"));
    puzzle.Tick();
  }
  float Y(const char* plate) { return puzzle.Body(plate)->LocalPosition().y; }
  float Top() { return puzzle.Group()->HighestStep; }
};

TEST_F(Heights, EachStackedFoldLiesOneStepAboveTheLast) {
  puzzle.Tap("A");
  EXPECT_FLOAT_EQ(Y("A"), 0.0012f);  // the step is taken when the fold starts
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  EXPECT_FLOAT_EQ(Y("B"), 0.0024f);
  EXPECT_FLOAT_EQ(Top(), 0.0024f);
  puzzle.Tap("B");  // the top one gives its step back when its unfold starts
  puzzle.Tick();
  EXPECT_FLOAT_EQ(Top(), 0.0012f);
  EXPECT_FLOAT_EQ(Y("B"), 0.0024f);  // its own height stays until it lies flat
  puzzle.Frames(kFoldFrames);
  EXPECT_FLOAT_EQ(Y("B"), 0.0f);
  puzzle.Tap("C");
  EXPECT_FLOAT_EQ(Y("C"), 0.0024f);
}

TEST_F(Heights, InterruptedFoldsKeepTheirStepAndTheStackEmptiesWhenAllLieFlat) {
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("B");
  puzzle.Frames(5);
  puzzle.Tap("B");  // stopped mid-fold: a fold that never completed gives no step back
  puzzle.Frames(3);
  EXPECT_FLOAT_EQ(Top(), 0.0024f);
  puzzle.Tap("B");  // folded again from mid-unfold: the step it already took stands
  EXPECT_FLOAT_EQ(Top(), 0.0024f);
  EXPECT_FLOAT_EQ(Y("B"), 0.0024f);
  puzzle.Frames(2);
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames + 1);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolded);
  EXPECT_FLOAT_EQ(Y("B"), 0.0f);
  EXPECT_FLOAT_EQ(Top(), 0.0024f);  // A still folded: the stack keeps its height
  puzzle.Tap("A");                  // not the top of the stack: nothing given back
  puzzle.Tick();
  EXPECT_FLOAT_EQ(Top(), 0.0024f);
  puzzle.Frames(kFoldFrames);
  EXPECT_TRUE(puzzle.Group()->IsAllUnfolded());
  EXPECT_FLOAT_EQ(Top(), 0.0f);
  EXPECT_FLOAT_EQ(Y("A"), 0.0f);
}

// --- turning -----------------------------------------------------------------------------------

TEST(PlateTurn, FoldAndUnfoldTurnFromTheAngleTheyFind) {
  // At half time the out-quint ease stands at 1 - 0.5^5 of the turn.
  const float half = 1.0f - 0.03125f;
  struct Case {
    const char* why;
    float startZ;
    FoldPlateState startState;
    bool fold;
    float zAtHalf;
  } cases[] = {
      {"fold from flat: -180", 0, FoldPlateState::Unfolded, true, 360 - 180 * half},
      {"fold from 200 turns -20 more", 200, FoldPlateState::Unfolding, true, 200 - 20 * half},
      {"fold from 300 turns -120", 300, FoldPlateState::Unfolding, true, 300 - 120 * half},
      {"unfold from folded: +180", 180, FoldPlateState::Folded, false, 180 + 180 * half},
      {"unfold from 270 turns +90", 270, FoldPlateState::Folding, false, 270 + 90 * half},
      {"unfold from 330 turns +30", 330, FoldPlateState::Folding, false, 330 + 30 * half},
      // A plate exactly at the pose it is sent to stays put instead of turning a full circle.
      {"fold from exactly folded stays", 180, FoldPlateState::Unfolding, true, 180},
      {"unfold from exactly flat stays", 0, FoldPlateState::Folding, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FoldPuzzle puzzle;
    puzzle.Build({{"A", {-1, 0, 0}, 0}, {"B", {1, 0, 0}, 180}});
    puzzle.Tick();
    FoldPlateController* a = puzzle.Plate("A");
    SceneNode* body = puzzle.Body("A");
    body->SetLocalEuler({0, 0, c.startZ});
    a->State = c.startState;
    if (c.fold) a->FoldBody();
    else a->UnfoldBody();
    puzzle.Frames(kFoldFrames / 2);
    Vec3 e = body->LocalEuler();
    EXPECT_NEAR(NormalizeAngle360(e.z - c.zAtHalf + 180) - 180, 0.0f, 0.01f) << e.z;
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
    puzzle.Frames(kFoldFrames / 2);
    // The end pose is set exactly, not left to the animation.
    EXPECT_EQ(QuatAngleBetween(body->LocalRotation(), EulerToQuat({0, 0, c.fold ? -180.0f : 0.0f})), 0.0f);
    EXPECT_EQ(body->LocalEuler(), Vec3(0, 0, c.fold ? 180.0f : 0.0f));
    EXPECT_EQ(a->State, c.fold ? FoldPlateState::Folded : FoldPlateState::Unfolded);
  }
}

TEST(PlateTurn, FoldTurnsBackSideUpAboutTheHingeAndLiftsOffTheTable) {
  FoldPuzzle puzzle;
  puzzle.Build({{"A", {-1, 0, 0}, 0}, {"B", {1, 0, 0}, 180}});
  puzzle.Tick();
  SceneNode* body = puzzle.Body("A");
  Vec3 far = body->TransformPoint({-1, 0, 0});  // the edge away from the hinge
  EXPECT_NEAR(far.x, -2.0f, 1e-5f);
  puzzle.Tap("A");
  puzzle.Frames(5);
  EXPECT_GT(body->TransformPoint({-1, 0, 0}).y, 0.3f);  // up through the air, not the table
  puzzle.Frames(kFoldFrames);
  far = body->TransformPoint({-1, 0, 0});
  EXPECT_NEAR(far.x, 0.0f, 1e-5f);
  EXPECT_NEAR(far.y, 0.0012f, 1e-6f);
  EXPECT_NEAR(body->Up().y, -1.0f, 1e-5f);  // the back faces the camera
}

TEST(PlateTurn, TapInMidUnfoldFoldsAgainAndReentersTheHistoryAtTheEnd) {
  FoldPuzzle puzzle;
  puzzle.Build({{"A", {-1, 0, 0}, 0}, {"B", {1, 0, 0}, 180}, {"C", {0, 0, 1.5f}, 90}});
  puzzle.Tick();
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  // Unfold A without B (as a refused undo would leave it) and catch it halfway.
  puzzle.Group()->ListOrderFoldPlate.erase(puzzle.Group()->ListOrderFoldPlate.begin());
  puzzle.Plate("A")->UnfoldBody();
  puzzle.Frames(10);
  float z = puzzle.Body("A")->LocalEuler().z;
  ASSERT_GT(z, 180.0f);
  puzzle.Tap("A");
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folding);
  ASSERT_EQ(puzzle.Group()->ListOrderFoldPlate.size(), 2u);
  EXPECT_EQ(puzzle.Group()->ListOrderFoldPlate.back().Get(), puzzle.Plate("A"));
  puzzle.Frames(kFoldFrames);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);
  EXPECT_EQ(puzzle.Body("A")->LocalEuler(), Vec3(0, 0, 180));
}

TEST(PlateTurn, FoldLastsTheTunableDuration) {
  const float saved = ConfigGame::FoldingDuration;
  ConfigGame::FoldingDuration = 0.25f;
  FoldPuzzle puzzle;
  puzzle.Build({{"A", {-1, 0, 0}, 0}});
  ConfigGame::FoldingDuration = saved;
  puzzle.Tick();
  puzzle.WatchAll();
  EXPECT_FLOAT_EQ(puzzle.Plate("A")->FoldDuration, 0.25f);
  puzzle.Tap("A");
  uint64_t t = puzzle.Frame();
  puzzle.Frames(16);
  EXPECT_EQ(puzzle.record.FrameOf("A.OnFolded"), t + 15);
}

TEST(PlateTurn, SignalsOfOneFoldAndOneUnfoldComeInOrder) {
  FoldPuzzle puzzle;
  puzzle.Build({{"A", {-1, 0, 0}, 0}, {"B", {1, 0, 0}, 180}});
  puzzle.Tick();
  puzzle.WatchAll();
  FoldPlateController* a = puzzle.Plate("A");
  // OnFolding sees the history entry and the height step already in place.
  size_t historyAtFolding = 0;
  float heightAtFolding = 0;
  a->OnFolding.AddListener([&] {
    historyAtFolding = puzzle.Group()->ListOrderFoldPlate.size();
    heightAtFolding = puzzle.Body("A")->LocalPosition().y;
  });
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames + 1);
  EXPECT_EQ(puzzle.record.Sequence("A."),
            (std::vector<std::string>{"A.OnFold", "A.OnFolding", "A.OnFolded", "A.OnUnfold", "A.OnUnfolding", "A.OnUnfolded"}));
  EXPECT_EQ(historyAtFolding, 1u);
  EXPECT_FLOAT_EQ(heightAtFolding, 0.0012f);
}

}  // namespace
}  // namespace crease
