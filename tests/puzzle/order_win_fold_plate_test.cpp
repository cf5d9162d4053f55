/*
 * Checks which fold histories count as a win, first by handing made-up histories to the checker
 * and then by playing puzzles through taps. The first part reuses one set of plates and rewrites
 * the rows, the anytime plates and the history for each case, so nothing has to fold. The second
 * part starts a fresh puzzle for each play, because results pile up in the group, and confirms
 * that real folds produce the same kind of history and report the outcome once.
 */
#include <gtest/gtest.h>

#include "fold_puzzle_fixture.h"
#include "puzzle/order_win_fold_plate.h"

namespace crease {
namespace {

// Plates A..F with no geometry that matters: the checker only reads the history.
struct OrderCheck : ::testing::Test {
  FoldPuzzle puzzle;
  OrderWinFoldPlate* order = nullptr;
  void SetUp() override {
    std::vector<PlateSetup> plates;
    // x is raised before it is used, so A stands at -2 and F at 3.
    float x = -3;
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) plates.push_back({n, {x += 1, 0, 0}});
    puzzle.Build(plates);
    // Added without rows; Check fills them in for each case.
    order = puzzle.Group()->Node()->AddComponent<OrderWinFoldPlate>();
    puzzle.Tick();
  }
  // "A1 B2 C2 D3" -> rows; "ACEBD" -> history, oldest first; anytime plates as letters.
  bool Check(const std::vector<std::pair<char, int>>& rows, const char* anytime, const char* history) {
    auto name = [](char c) { return std::string(1, c); };
    // The same order and group serve every case, so rows, anytime plates and history are all
    // emptied before they are filled.
    order->ListOrderWin.clear();
    for (auto& [p, o] : rows) order->ListOrderWin.push_back({puzzle.Plate(name(p)), o});
    FoldPlateGroupController* g = puzzle.Group();
    g->AnytimeFoldInOrder.clear();
    for (const char* c = anytime; *c; ++c) g->AnytimeFoldInOrder.emplace_back(puzzle.Plate(name(*c)));
    // The history is written directly, so it may hold sequences that no play has produced,
    // including an empty one.
    g->ListOrderFoldPlate.clear();
    for (const char* c = history; *c; ++c) g->ListOrderFoldPlate.emplace_back(puzzle.Plate(name(*c)));
    return g->CheckOrderForWin(order);
  }
};

TEST_F(OrderCheck, WalksTheHistoryBackwardsThroughTheNumberedGroups) {
  // For "ACEBD" the walk starts at the newest plate: D completes number 3, B counts towards 2, E
  // is passed over as an anytime plate, C completes 2 and A completes 1, which accepts. For "ADBC"
  // the newest plate is C, numbered 2 where 3 is due, which rejects.
  const std::vector<std::pair<char, int>> worked = {{'A', 1}, {'B', 2}, {'C', 2}, {'D', 3}};
  // Row order is part of a case. With D3 first and C2 last the walk starts at 2, so "DABC" is
  // accepted without looking at D, while "ABCD" fails at once on D. With numbers 1, 2 and 4, C
  // completes 4, but then no plate carries 3 and B is rejected.
  struct Case {
    const char* why;
    std::vector<std::pair<char, int>> rows;
    const char* anytime;
    const char* history;
    bool accepted;
  } cases[] = {
      {"worked example, accepted", worked, "E", "ACEBD", true},
      {"worked example, newest must be number 3", worked, "E", "ADBC", false},
      {"worked example, A is not numbered 2", worked, "E", "CABD", false},
      {"equal numbers one way", worked, "E", "ABCDE", true},
      {"equal numbers the other way", worked, "E", "ACBDE", true},
      {"anytime plate first", worked, "E", "EABCD", true},
      {"anytime plate inside a group", worked, "E", "ABECD", true},
      {"anytime plate newest", worked, "E", "ABCDE", true},
      {"two anytime plates around everything", worked, "EF", "FAEBCD", true},
      {"anytime plate that is also numbered never completes its group",
       {{'A', 1}, {'B', 2}, {'C', 2}, {'D', 3}, {'E', 3}}, "E", "ABCDE", false},
      {"unlisted plate folded before every numbered plate", worked, "E", "FABCD", true},
      {"unlisted plate inside the walk", worked, "E", "AFBCD", false},
      {"unlisted plate newest", worked, "E", "ABCDF", false},
      {"a group that is not complete", {{'A', 1}, {'B', 1}}, "", "A", false},
      {"a gap in the numbers", {{'A', 1}, {'B', 2}, {'C', 4}}, "", "ABC", false},
      {"unsorted rows start from the last row's number", {{'D', 3}, {'A', 1}, {'B', 2}, {'C', 2}}, "", "ABCD", false},
      {"unsorted rows never examine the higher numbers", {{'D', 3}, {'A', 1}, {'B', 2}, {'C', 2}}, "", "DABC", true},
      {"last row numbered 0 accepts anything", {{'A', 1}, {'B', 0}}, "", "BCA", true},
      {"last row negative accepts anything", {{'A', 2}, {'B', -1}}, "", "A", true},
      {"last row numbered 0 accepts an empty history", {{'A', 0}}, "", "", true},
      {"older entries are not looked at once number 1 is complete", {{'A', 1}, {'B', 2}}, "", "DCAB", true},
      {"empty history with numbered rows", worked, "", "", false},
      {"no rows", {}, "", "ABCD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Check(c.rows, c.anytime, c.history), c.accepted);
  }
}

// An order whose last row is numbered 0 accepts an empty history, so a null order has to be
// refused for itself and not for want of folds.
TEST_F(OrderCheck, AnAbsentOrderIsNeverAccepted) {
  puzzle.Group()->ListOrderFoldPlate.clear();
  EXPECT_FALSE(puzzle.Group()->CheckOrderForWin(nullptr));
}

TEST(OrderWinFoldPlate, CountsRowsOfOneNumber) {
  // Counting looks only at the numbers, so null plates and an order without a node are enough. A
  // number that no row has gives 0.
  OrderWinFoldPlate o;
  o.ListOrderWin = {{nullptr, 1}, {nullptr, 2}, {nullptr, 2}, {nullptr, 3}};
  EXPECT_EQ(o.GetNumPlateHasSameOrder(2), 2);
  EXPECT_EQ(o.GetNumPlateHasSameOrder(3), 1);
  EXPECT_EQ(o.GetNumPlateHasSameOrder(4), 0);
}

// Two plates side by side, folded through real taps.
struct TwoPlates {
  FoldPuzzle puzzle;
  explicit TwoPlates(const std::vector<FoldPuzzle::OrderRows>& orders) {
    // B is turned by 180 so that the two bodies point away from each other and each tap meets one
    // plate.
    puzzle.Build({{"A", {-1, 0, 0}, 0}, {"B", {1, 0, 0}, 180}}, Vec3(1), orders);
    puzzle.Tick();
  }
  // The second tap comes one frame after the first, while that plate is still turning; the history
  // follows the order of the taps. Its fold ends 30 frames later, so a wait of 40 leaves room to
  // spare.
  std::vector<bool> Play(const char* first, const char* second) {
    puzzle.Tap(first);
    puzzle.Tap(second);
    puzzle.Frames(40);
    return puzzle.Group()->Results;
  }
};

TEST(AcceptedOrders, AnyOneOfSeveralOrdersWinsThePuzzle) {
  const std::vector<FoldPuzzle::OrderRows> both = {{{"A", 1}, {"B", 2}}, {{"B", 1}, {"A", 2}}};
  EXPECT_EQ(TwoPlates(both).Play("A", "B"), std::vector<bool>{true});
  EXPECT_EQ(TwoPlates(both).Play("B", "A"), std::vector<bool>{true});
  const std::vector<FoldPuzzle::OrderRows> one = {{{"A", 1}, {"B", 2}}};
  // The play that won just above loses here, so that win came from the second order.
  EXPECT_EQ(TwoPlates(one).Play("B", "A"), std::vector<bool>{false});
}

TEST(AcceptedOrders, WorkedFixtureIsWonOnlyInAnAcceptedOrder) {
  struct Case {
    std::vector<const char*> taps;
    bool won;
  } cases[] = {
      {{"A", "C", "E", "B", "D"}, true},
      {{"E", "A", "B", "C", "D"}, true},
      {{"A", "D", "B", "C", "E"}, false},
      {{"C", "A", "B", "D", "E"}, false},
  };
  for (const Case& c : cases) {
    FoldPuzzle puzzle;
    ASSERT_TRUE(puzzle.Load("Fixture_WorkedOrder"));
    puzzle.Tick();
    puzzle.WatchAll();
    std::string played;
    for (const char* t : c.taps) {
      played += t;
      puzzle.Tap(t);
      puzzle.Frames(31);  // let each fold finish so taps never land on a turning plate
    }
    // Placed after the taps so that a failure names the whole sequence.
    SCOPED_TRACE(played);
    EXPECT_EQ(puzzle.Group()->Results, std::vector<bool>{c.won});
    EXPECT_EQ(puzzle.record.Count(c.won ? "Puzzle.OnCallbackWin(true)" : "Puzzle.OnCallbackWin(false)"), 1u);
    // The result comes with the completion of the last fold, after that plate's OnFolded.
    std::string last = std::string(c.taps.back()) + ".OnFolded";
    // A signal that never came has frame 0, but the count just above already fails without a
    // result, so two zeros cannot pass unnoticed.
    EXPECT_EQ(puzzle.record.FrameOf(last), puzzle.record.FrameOf(c.won ? "Puzzle.OnCallbackWin(true)" : "Puzzle.OnCallbackWin(false)"));
  }
}

}  // namespace
}  // namespace crease
