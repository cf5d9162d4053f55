/*
 * Guards the fixture scenes that tap-driven tests load by name. One test projects each plate to
 * the screen and casts a ray back to prove that a tap there reaches that plate; the other pins the
 * win order, locking plates and plate count stored in the scenes.
 */
#include <gtest/gtest.h>

#include "fold_puzzle_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "puzzle/order_win_fold_plate.h"

namespace crease {
namespace {

TEST(FixtureScenes, EveryPlateTriggerIsOnScreenAndTheRayFromItHitsThatPlate) {
  for (const char* scene : {"Fixture_WorkedOrder", "Fixture_Locking", "Fixture_NoOrder"}) {
    SCOPED_TRACE(scene);
    FoldPuzzle puzzle;
    ASSERT_TRUE(puzzle.Load(scene));
    puzzle.Tick();
    Camera* cam = Camera::Main(puzzle.world);
    ASSERT_NE(cam, nullptr);
    for (auto& plate : puzzle.Group()->ListAllFoldPlate) {
      const std::string& name = plate->Node()->Name();
      SCOPED_TRACE(name);
      Vec2 p = puzzle.ScreenPointOf(name);
      // The bounds are strict, so a point on the edge of the 1080 x 1920 screen fails too.
      EXPECT_GT(p.x, 0.0f);
      EXPECT_LT(p.x, 1080.0f);
      EXPECT_GT(p.y, 0.0f);
      EXPECT_LT(p.y, 1920.0f);
      // Locked plates have their collider off until freed; look at every collider here.
      plate->EnableClickTrigger();
      // Colliders enabled for earlier plates stay on, so a later plate must also not be hidden
      // behind those.
      auto hit = Physics::Raycast(puzzle.world, cam->ScreenPointToRay(p), 100);
      ASSERT_TRUE(hit);
      // The collider may sit on a child of the plate's node, hence the search through its parents.
      EXPECT_EQ(hit->node->GetComponentInParent<FoldPlateController>(), plate.Get());
    }
  }
}

TEST(FixtureScenes, ContentMatchesWhatTheChecksExpect) {
  FoldPuzzle worked;
  ASSERT_TRUE(worked.Load("Fixture_WorkedOrder"));
  FoldPlateGroupController* g = worked.Group();
  ASSERT_EQ(g->OrderForWins.size(), 1u);
  std::string rows;
  // Joins name and order in list sequence, so reordered rows fail as well; B2 and C2 share order
  // 2.
  for (auto& r : g->OrderForWins[0]->ListOrderWin) rows += r.FoldPlate->Node()->Name() + std::to_string(r.Order) + " ";
  EXPECT_EQ(rows, "A1 B2 C2 D3 ");
  ASSERT_EQ(g->AnytimeFoldInOrder.size(), 1u);
  EXPECT_EQ(g->AnytimeFoldInOrder[0]->Node()->Name(), "E");

  FoldPuzzle locking;
  ASSERT_TRUE(locking.Load("Fixture_Locking"));
  std::vector<std::string> lockers;
  for (auto& l : locking.Plate("P")->LockingPlates) lockers.push_back(l->Node()->Name());
  // Compared as a list: L2 before L1 would fail.
  EXPECT_EQ(lockers, (std::vector<std::string>{"L1", "L2"}));

  FoldPuzzle none;
  ASSERT_TRUE(none.Load("Fixture_NoOrder"));
  EXPECT_EQ(none.Group()->ListAllFoldPlate.size(), 2u);
  EXPECT_TRUE(none.Group()->OrderForWins.empty());
}

}  // namespace
}  // namespace crease
