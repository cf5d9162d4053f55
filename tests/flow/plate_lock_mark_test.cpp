#include <gtest/gtest.h>

#include "data/config_game.h"
#include "flow/flow_fixture.h"
#include "flow/plate_lock_mark.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_node.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {
namespace {

// The locking fixture (P stays locked until L1 and L2 are folded) with a mark on P, as the level
// generator puts one on every plate with locking plates.
class PlateLockMarkTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    MakeRoot();
    ASSERT_TRUE(loader->LoadScene("Fixture_Locking"));
    p = world.Find("Puzzle/P")->GetComponent<FoldPlateController>();
    SceneNode* node = p->Node()->CreateChild("LockMark");
    node->SetLocalPosition({-0.5f, 0.003f, 0});
    node->SetLocalEuler({0, 270, 0});
    sprite = node->AddComponent<SpriteRenderer>();
    mark = node->AddComponent<PlateLockMark>();
    Tick();
    TakeSounds();
  }
  bool Drawn() const { return sprite->Enabled() && mark->Node()->LocalScale().x > 0.99f; }
  bool PlateTapTargetsOn() const {
    for (auto* c : p->Node()->GetComponentsInChildren<Collider>(true))
      if (c->Enabled()) return true;
    return false;
  }
  void TapScreen(Vec2 at) {
    world.GetInput().QueuePointerDown(at);
    world.GetInput().QueuePointerUp(at);
    Tick();
  }

  FoldPlateController* p = nullptr;
  SpriteRenderer* sprite = nullptr;
  PlateLockMark* mark = nullptr;
};

TEST_F(PlateLockMarkTest, ShowsExactlyWhileThePlateIsLocked) {
  EXPECT_TRUE(mark->Shown());
  EXPECT_TRUE(Drawn());
  FoldInOrder({"L1"});
  EXPECT_TRUE(Drawn()) << "one locking plate folded: still locked";
  FoldInOrder({"L2"});
  EXPECT_FALSE(mark->Shown());
  EXPECT_FALSE(sprite->Enabled()) << "popped away once the plate came free";
  // Unfolding a locking plate locks the plate again; the mark pops back.
  FoldInOrder({"L2"});
  ASSERT_FALSE(p->IsCanFoldByLocking());
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(mark->Wiggles(), 0) << "taps on other plates never wiggle the mark";
}

TEST_F(PlateLockMarkTest, TapOnTheLockedPlateWigglesTheMarkWithASoftSoundAndFoldsNothing) {
  const Vec3 rest = mark->Node()->LocalEuler();
  Tap("P");
  EXPECT_EQ(mark->Wiggles(), 1);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Audios/unfold"});
  Seconds(0.05f);
  EXPECT_GT(std::abs(mark->Node()->LocalEuler().y - rest.y), 1.0f) << "the mark swings";
  Seconds(0.5f);
  EXPECT_NEAR(mark->Node()->LocalEuler().y, rest.y, 1e-3f) << "and comes to rest where it was";
  // The plate itself saw nothing: still unfolded, still locked, its tap targets still off.
  EXPECT_EQ(p->State, FoldPlateState::Unfolded);
  EXPECT_FALSE(PlateTapTargetsOn());
  EXPECT_TRUE(Puzzle()->ListOrderFoldPlate.empty());
  // A free plate's tap folds it and leaves the mark alone (the fixture opened without a level
  // around it folds silently).
  Tap("L1");
  EXPECT_EQ(world.Find("Puzzle/L1")->GetComponent<FoldPlateController>()->State, FoldPlateState::Folding);
  EXPECT_EQ(mark->Wiggles(), 1);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(PlateLockMarkTest, NoWiggleWhereThePuzzleTakesNoTaps) {
  // Between the plates (no plate under the finger) and while the puzzle is not playable.
  TapScreen({5, 5});
  Puzzle()->IsCanPlaying = false;
  Tap("P");
  EXPECT_EQ(mark->Wiggles(), 0);
  EXPECT_TRUE(TakeSounds().empty());
  Puzzle()->IsCanPlaying = true;
  Tap("P");
  EXPECT_EQ(mark->Wiggles(), 1);
}

}  // namespace
}  // namespace crease
