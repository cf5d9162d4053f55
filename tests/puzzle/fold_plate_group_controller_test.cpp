/*
 * Plays puzzles through simulated taps and fixed ticks and checks the group's rules for undoing,
 * for refusing taps and for a lost puzzle. A tap runs one frame itself, so the frame number read
 * right after it is the base t: a fold starts on t and ends on t + 30, while an undo starts on t +
 * 1. Signals are judged by the record that WatchAll fills, state by the controllers' own fields.
 * Several tests stop on an exact frame, so an extra tick in between moves a check off the edge it
 * aims at.
 */
#include <gtest/gtest.h>

#include "fold_puzzle_fixture.h"
#include "platform/input/event_system.h"
#include "platform/log/log.h"
#include "puzzle/fold_plate_state.h"

namespace crease {
namespace {

constexpr int kFoldFrames = 30;  // 0.5 s at 60 frames per second

struct Worked : ::testing::Test {
  FoldPuzzle puzzle;
  void SetUp() override {
    ASSERT_TRUE(puzzle.Load("Fixture_WorkedOrder"));
    puzzle.Tick();
    // Listeners go on after the first frame, so whatever that frame emits stays out of the record.
    puzzle.WatchAll();
  }
  // Each fold completes before the next tap. A failed ASSERT leaves only this helper, not the
  // calling test, which then runs on with fewer folded plates.
  void FoldInTurn(std::initializer_list<const char*> plates) {
    for (const char* p : plates) {
      puzzle.Tap(p);
      puzzle.Frames(kFoldFrames);
      ASSERT_EQ(puzzle.Plate(p)->State, FoldPlateState::Folded) << p;
    }
  }
  // Names run from the oldest fold to the newest, so the plate that an undo starts with is at the
  // back.
  std::vector<std::string> History() const {
    std::vector<std::string> out;
    for (auto& r : puzzle.Group()->ListOrderFoldPlate) out.push_back(r->Node()->Name());
    return out;
  }
};

TEST_F(Worked, GroupListsItsDirectChildPlatesAndOrders) {
  FoldPlateGroupController* g = puzzle.Group();
  std::vector<std::string> names;
  for (auto& p : g->ListAllFoldPlate) names.push_back(p->Node()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(g->OrderForWins.size(), 1u);
  EXPECT_FLOAT_EQ(g->HeightStep, 0.0012f);
  EXPECT_TRUE(g->IsCanPlaying);
}

// B is third from the top, so its undo takes D, C and B and leaves A. D starts on the frame after
// the tap, while C and B start 15 and 30 frames after it, which makes the first gap 14 frames and
// the second 15.
TEST_F(Worked, UndoOfAnOlderFoldUnfoldsNewestFirstQuarterSecondApart) {
  FoldInTurn({"A", "B", "C", "D"});
  puzzle.Tap("B");
  const uint64_t t = puzzle.Frame();
  // The history is cut in the tap's own frame, before any of the three plates has begun to move.
  EXPECT_EQ(History(), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(puzzle.Group()->IsIgnoreClick());

  puzzle.Frames(5);
  puzzle.Tap("E");  // ignored: the undo is running
  puzzle.Frames(4);
  // A is still in the history, so only the running undo can refuse this. The direct call goes past
  // the tap path and tests the undo's own guard.
  puzzle.Group()->UndoAction(puzzle.Plate("A"));  // dropped: an undo of several plates runs
  // Ten frames have passed since t (5, the tap on E, then 4), so this stops on t + 29, the last
  // frame with taps blocked.
  puzzle.Frames(29 - 10);
  EXPECT_TRUE(puzzle.Group()->IsIgnoreClick());
  puzzle.Tick();  // t + 30: B begins to unfold and taps open again
  EXPECT_FALSE(puzzle.Group()->IsIgnoreClick());
  puzzle.Tap("E");

  EXPECT_EQ(puzzle.record.FrameOf("D.OnUnfolding"), t + 1);
  EXPECT_EQ(puzzle.record.FrameOf("C.OnUnfolding"), t + 15);
  EXPECT_EQ(puzzle.record.FrameOf("B.OnUnfolding"), t + 30);
  EXPECT_EQ(puzzle.record.Count("A.OnUnfolding"), 0u);
  EXPECT_EQ(puzzle.record.FrameOf("E.OnFold"), t + 31);
  // A count of one shows that the tap on E at t + 6 was lost, not kept and played once the undo
  // ended.
  EXPECT_EQ(puzzle.record.Count("E.OnFold"), 1u);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);
  EXPECT_EQ(History(), (std::vector<std::string>{"A", "E"}));
}

TEST_F(Worked, UndoOfTheNewestFoldUnfoldsOnlyThatPlateWithoutBlockingTaps) {
  FoldInTurn({"A", "B"});
  puzzle.Tap("B");
  const uint64_t t = puzzle.Frame();
  EXPECT_FALSE(puzzle.Group()->IsIgnoreClick());
  puzzle.Tap("C");
  // C's tap ran on t + 1, so 31 more frames reach t + 32, just past B's OnUnfolded on t + 31.
  puzzle.Frames(kFoldFrames + 1);
  EXPECT_EQ(puzzle.record.FrameOf("B.OnUnfolding"), t + 1);
  EXPECT_EQ(puzzle.record.FrameOf("B.OnUnfolded"), t + 1 + kFoldFrames);
  EXPECT_EQ(puzzle.record.FrameOf("C.OnFolding"), t + 1);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);
  EXPECT_EQ(History(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(Worked, TapOnATurningPlateUndoesItAndEveryLaterFold) {
  puzzle.Tap("A");
  puzzle.Frames(4);
  puzzle.Tap("B");
  puzzle.Frames(4);
  // Read before the tap's own frame runs, so the exact comparison further down also proves that
  // this frame no longer turns A.
  Quat stopped = puzzle.Body("A")->LocalRotation();
  puzzle.Tap("A");  // A is still turning over
  const uint64_t t = puzzle.Frame();
  // The state stays Folding although the turn has been halted; it does not change until the undo
  // gets to A.
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folding);
  puzzle.Frames(10);
  // Stopped at once and left where it was until the undo reaches it.
  EXPECT_EQ(QuatAngleBetween(puzzle.Body("A")->LocalRotation(), stopped), 0.0f);
  // Reaches t + 60. A starts back on t + 15, so even a full turn of 30 frames is over by t + 45.
  puzzle.Frames(kFoldFrames + 20);
  EXPECT_EQ(puzzle.record.FrameOf("B.OnUnfolding"), t + 1);
  EXPECT_EQ(puzzle.record.FrameOf("A.OnUnfolding"), t + 15);
  EXPECT_EQ(puzzle.record.Count("A.OnFolded"), 0u);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Unfolded);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolded);
  EXPECT_TRUE(History().empty());
}

TEST_F(Worked, UndoOfAPlateNotInTheHistoryChangesNothingAndSaysSo) {
  FoldInTurn({"A"});
  ScopedLogCapture log;
  // Called on the group because a tap on the unfolded C would fold it instead of asking for an
  // undo.
  puzzle.Group()->UndoAction(puzzle.Plate("C"));
  puzzle.Frames(kFoldFrames + 1);
  EXPECT_EQ(log.Count("NO RECORD VALID!!"), 1u);
  EXPECT_EQ(History(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);
  EXPECT_FALSE(puzzle.Group()->IsIgnoreClick());
}

TEST_F(Worked, FirstTapSignalComesOnceInTheGroupsLife) {
  // A blocked plate answers a tap with OnFold and nothing more, which keeps the full sequence
  // checked below down to two entries.
  puzzle.Plate("A")->IsBlockByAttachment = true;
  puzzle.TapAt({5, 5});  // a corner of the screen: no plate there
  EXPECT_EQ(puzzle.record.Count("Puzzle.OnCallbackFirstTap"), 0u);
  puzzle.Tap("A");  // refused by the plate, still the first tap
  EXPECT_EQ(puzzle.record.Count("Puzzle.OnCallbackFirstTap"), 1u);
  EXPECT_EQ(puzzle.record.Sequence("Puzzle."), (std::vector<std::string>{"Puzzle.OnCallbackFirstTap"}));
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 1u);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Unfolded);
  // The signal follows the plate's own reaction to the tap.
  EXPECT_EQ(puzzle.record.Sequence(), (std::vector<std::string>{"A.OnFold", "Puzzle.OnCallbackFirstTap"}));
  puzzle.Tap("B");
  puzzle.Frames(3);
  puzzle.Tap("C");
  EXPECT_EQ(puzzle.record.Count("Puzzle.OnCallbackFirstTap"), 1u);
}

TEST_F(Worked, BlockedPlateRaisesOnFoldOnEveryTapAndNeverFolds) {
  puzzle.Plate("A")->IsBlockByAttachment = true;
  for (int i = 0; i < 3; ++i) {
    puzzle.Tap("A");
    puzzle.Frames(2);
  }
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 3u);
  EXPECT_EQ(puzzle.record.Count("A.OnFolding"), 0u);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Unfolded);
  EXPECT_TRUE(History().empty());
  EXPECT_FLOAT_EQ(puzzle.Group()->HighestStep, 0.0f);
}

TEST_F(Worked, PressOverTheInterfaceNeverReachesAPlate) {
  // The layer claims every point of the screen, so the press counts as one over the interface
  // wherever the plate is.
  uint64_t layer = puzzle.world.Events().AddLayer([](Vec2) { return true; });
  puzzle.Tap("A");
  puzzle.Frames(2);
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 0u);
  EXPECT_EQ(puzzle.record.Count("Puzzle.OnCallbackFirstTap"), 0u);
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Unfolded);
  puzzle.world.Events().RemoveLayer(layer);
  // The same tap now works, so the layer stopped the first one and not a missed plate.
  puzzle.Tap("A");
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 1u);
}

TEST_F(Worked, NothingIsReadWhilePlayingIsOff) {
  puzzle.Group()->IsCanPlaying = false;
  puzzle.Tap("A");
  puzzle.Frames(2);
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 0u);
  puzzle.Group()->IsCanPlaying = true;
  puzzle.Tap("A");
  // One and not two: the tap made while playing was off is dropped, not held back for later.
  EXPECT_EQ(puzzle.record.Count("A.OnFold"), 1u);
}

TEST(FailureEffect, MismatchShakesThenUnfoldsEverythingNewestFirst) {
  FoldPuzzle puzzle;
  ASSERT_TRUE(puzzle.Load("Fixture_NoOrder"));
  puzzle.Tick();
  puzzle.WatchAll();
  SceneNode* group = puzzle.Group()->Node();
  const Vec3 rest = group->LocalPosition();
  puzzle.Tap("A");
  // B follows A by one frame, so both turn together and B's completion is the one that ends the
  // puzzle.
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  const uint64_t f = puzzle.Frame();  // B finishes folding
  ASSERT_EQ(puzzle.record.FrameOf("B.OnFolded"), f);
  EXPECT_EQ(puzzle.record.FrameOf("Puzzle.OnCallbackWin(false)"), f);
  EXPECT_EQ(group->LocalPosition(), rest);

  float farthest = 0;
  for (int i = 1; i < 18; ++i) {
    puzzle.Tick();
    farthest = std::max(farthest, glm::length(group->LocalPosition() - rest));
  }
  EXPECT_GT(farthest, 0.05f);
  // Each axis may move by up to 0.1, so the farthest point is a cube's corner, 0.1 times the root
  // of 3 or about 0.173; the small addition allows for float rounding.
  EXPECT_LE(farthest, 0.1f * std::sqrt(3.0f) + 1e-5f);
  puzzle.Tick();  // f + 18: the shake is over, back exactly where it was
  EXPECT_EQ(group->LocalPosition(), rest);
  puzzle.Frames(60);

  EXPECT_EQ(puzzle.record.FrameOf("B.OnUnfolding"), f + 19);
  // The unfold-all behaves like an undo requested on f + 18: the newest plate starts one frame
  // later, the next one 15 frames later.
  EXPECT_EQ(puzzle.record.FrameOf("A.OnUnfolding"), f + 33);
  EXPECT_EQ(puzzle.Group()->Results, std::vector<bool>{false});
  EXPECT_EQ(puzzle.record.Count("Puzzle.OnCallbackWin(false)"), 1u);
  EXPECT_TRUE(puzzle.Group()->IsAllUnfolded());
  EXPECT_FALSE(puzzle.Group()->IsIgnoreClick());

  // Play again: the puzzle still cannot be won and says so once more.
  puzzle.Tap("B");
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames + 1);
  // Results grows by one entry for each finished attempt; the earlier result is kept.
  EXPECT_EQ(puzzle.Group()->Results, (std::vector<bool>{false, false}));
}

TEST(FailureEffect, TapsDuringTheShakeStillWorkAndAnEmptiedHistoryLeavesInputOpen) {
  FoldPuzzle puzzle;
  ASSERT_TRUE(puzzle.Load("Fixture_NoOrder"));
  puzzle.Tick();
  puzzle.Tap("A");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  ASSERT_EQ(puzzle.Group()->Results, std::vector<bool>{false});
  puzzle.Tap("A");  // the oldest: both begin to unfold before the shake's unfold-all comes
  // With f as the frame of the loss, the tap ran on f + 1 and this reaches f + 16, where A starts
  // to unfold and taps open again. The shake ends on f + 18, so its unfold-all meets an empty
  // history.
  puzzle.Frames(15);
  ASSERT_TRUE(puzzle.Group()->ListOrderFoldPlate.empty());
  ASSERT_FALSE(puzzle.Group()->IsIgnoreClick());
  puzzle.Frames(60);
  EXPECT_TRUE(puzzle.Group()->IsAllUnfolded());
  // An unfold-all with nothing to unfold must not leave taps blocked, since no plate's start would
  // ever open them again.
  EXPECT_FALSE(puzzle.Group()->IsIgnoreClick());
  EXPECT_FALSE(puzzle.Group()->IsUndoing());
  puzzle.Tap("A");
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folding);
}

TEST(PlateGroup, GrandchildPlateFoldsButDoesNotCountForTheEnd) {
  FoldPuzzle puzzle;
  // The yaw of 180 puts G's body at x 1 to 2, clear of A's at -2 to -1, so a tap can hit only one
  // of them.
  PlateSetup deep{"G", {1, 0, 0}, 180};
  deep.parent = "Stand";
  puzzle.Build({{"A", {-1, 0, 0}, 0}, deep});
  puzzle.Tick();
  FoldPlateGroupController* g = puzzle.Group();
  ASSERT_EQ(g->ListAllFoldPlate.size(), 1u);
  FoldPlateController* grandchild = puzzle.world.Find("Puzzle/Stand/G")->GetComponent<FoldPlateController>();
  EXPECT_EQ(grandchild->Group(), g);

  puzzle.TapAt(puzzle.ScreenPointOf("Stand/G"));
  puzzle.Frames(kFoldFrames);
  EXPECT_EQ(grandchild->State, FoldPlateState::Folded);
  EXPECT_TRUE(g->Results.empty());  // its fold completing is no end of the puzzle
  puzzle.TapAt(puzzle.ScreenPointOf("Stand/G"));
  puzzle.Frames(kFoldFrames + 1);
  ASSERT_EQ(grandchild->State, FoldPlateState::Unfolded);

  puzzle.Tap("A");  // the only listed plate: folding it ends the puzzle, G turning or not
  puzzle.Frames(2);
  puzzle.TapAt(puzzle.ScreenPointOf("Stand/G"));
  // A was tapped three frames before this wait, so 27 more bring it to its 30th and last frame
  // while G still has three to go.
  puzzle.Frames(kFoldFrames - 3);
  EXPECT_EQ(grandchild->State, FoldPlateState::Folding);
  // The puzzle was built without any accepted order, so its end can only be a loss.
  EXPECT_EQ(g->Results, std::vector<bool>{false});
}

}  // namespace
}  // namespace crease
