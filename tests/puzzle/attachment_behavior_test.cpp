#include <gtest/gtest.h>

#include <cmath>

#include "fold_puzzle_fixture.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_state.h"

namespace crease {
namespace {

constexpr int kFoldFrames = 30;  // 0.5 s at 60 frames per second

// Angle between two rotations in degrees, in double and without the 0.999999 snap of the
// engine's comparison (which would hide errors below 0.16 degrees).
double AngleDeg(Quat a, Quat b) {
  glm::dquat r = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0 * std::atan2(v, std::abs(r.w)) * 57.29577951308232;
}

// Signed turn about `axis` contained in a rotation (degrees, in (-180, 180]).
double SignedTurnAbout(Quat q, Vec3 axis) {
  double s = glm::dot(Vec3(q.x, q.y, q.z), glm::normalize(axis));
  return 2.0 * std::atan2(s, static_cast<double>(q.w)) * 57.29577951308232;
}

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct AttachmentFixture : ::testing::Test {
  FoldPuzzle puzzle;
  AttachmentBehavior* att = nullptr;
  SceneNode* node = nullptr;

  void SetUp() override {
    ASSERT_TRUE(puzzle.Load("Fixture_Attachment"));
    puzzle.Tick();  // first frames: carrier chosen, lines bound
    node = puzzle.world.Find("//Attachment");
    ASSERT_NE(node, nullptr);
    att = node->GetComponent<AttachmentBehavior>();
    ASSERT_NE(att, nullptr);
  }

  // Runs the frames of one turn, checking every frame that the attachment's world rotation
  // changes exactly as the plate's body does (both turn about the same world line).
  void TurnInStepWith(const char* plate, Quat attachmentStart, Quat bodyStart, int frames = kFoldFrames) {
    SceneNode* body = puzzle.Body(plate);
    for (int i = 0; i < frames; ++i) {
      puzzle.Tick();
      Quat bodyDelta = body->Rotation() * glm::inverse(bodyStart);
      double off = AngleDeg(node->Rotation(), bodyDelta * attachmentStart);
      EXPECT_LE(puzzle.world.Tweens().CountOf(att), 1);
      if (off >= 1e-3) {
        ADD_FAILURE() << plate << " frame " << i << ": attachment " << off << " degrees out of step";
        return;
      }
    }
  }
};

TEST_F(AttachmentFixture, SetUpHangsThePivotUnderTheCarrierBody) {
  SceneNode* pivot = node->Parent();
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(pivot->Name(), "PivoterAttachment");
  EXPECT_EQ(att->Pivoter(), pivot);
  EXPECT_EQ(pivot->Parent(), puzzle.Body("A"));
  EXPECT_EQ(att->FoldPlateSetParent.Get(), puzzle.Plate("A"));
  EXPECT_EQ(att->CarrierPlate(), puzzle.Plate("A"));
  ASSERT_EQ(att->FoldPlateContains().size(), 1u);
  EXPECT_EQ(att->FoldPlateContains()[0].Get(), puzzle.Plate("A"));
  // Both own lines were collected; nothing moved in the world.
  EXPECT_EQ(att->FoldLines.size(), 2u);
  ExpectNear(node->Position(), {-1, 0, 0.75f});
  EXPECT_LT(AngleDeg(node->Rotation(), Quat(1, 0, 0, 0)), 1e-4);
  ExpectNear(pivot->LossyScale(), Vec3(1));
  EXPECT_EQ(puzzle.Group()->ListAllFoldPlate.size(), 2u);  // the pivot is no plate
}

TEST_F(AttachmentFixture, WorkedCaseNeighbourFoldIsMinusHalfTurnThenUnfoldPlusHalfTurn) {
  SceneNode* bodyB = puzzle.Body("B");
  const Quat bodyRest = bodyB->Rotation();
  puzzle.Tap("B");
  ASSERT_EQ(puzzle.Plate("B")->State, FoldPlateState::Folding);
  SceneNode* anchor = att->FindAnchor(puzzle.Plate("B"), false);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->Name(), "PointAnchor_0");
  EXPECT_EQ(anchor->Parent(), node);
  ExpectNear(anchor->LocalPosition(), {2, 0, 0});
  ExpectNear(anchor->Up(), {0, 0, -1});
  // The pivot took the height the folding plate has just taken.
  EXPECT_FLOAT_EQ(att->Pivoter()->LocalPosition().y, bodyB->LocalPosition().y);
  EXPECT_GT(bodyB->LocalPosition().y, 0.0f);

  puzzle.Tick();
  // A negative turn about the anchor's up: the fold is -180, not +180.
  EXPECT_LT(SignedTurnAbout(node->LocalRotation(), anchor->Up()), -1.0);
  TurnInStepWith("B", Quat(1, 0, 0, 0), bodyRest, kFoldFrames - 1);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Folded);
  EXPECT_FALSE(att->IsTurning());
  EXPECT_LT(AngleDeg(node->Rotation(), AngleAxis(-180, anchor->Up())), 1e-3);
  // Turned about the world line x = 1 through the plates' height.
  ExpectNear(node->Position(), {3, bodyB->LocalPosition().y, 0.75f});
  EXPECT_EQ(att->CalculateAngleForFold(*anchor, true), 0.0f);  // nothing left to turn

  const Quat folded = node->Rotation();
  const Quat bodyFolded = bodyB->Rotation();
  puzzle.Tap("B");  // undo: B begins to unfold in the next frame
  puzzle.Tick();
  ASSERT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolding);
  EXPECT_EQ(att->FindAnchor(puzzle.Plate("B"), false), anchor);  // the same anchor again
  TurnInStepWith("B", folded, bodyFolded, kFoldFrames);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolded);
  EXPECT_LT(AngleDeg(node->Rotation(), Quat(1, 0, 0, 0)), 1e-3);
  ExpectNear(node->Position(), {-1, 0, 0.75f});
  EXPECT_EQ(att->Pivoter()->LocalPosition().y, 0.0f);  // reset when the unfold turn completed
  EXPECT_EQ(node->ChildCount(), 3u);                   // two lines and one anchor
}

TEST_F(AttachmentFixture, WorkedCaseFoldedSituationFoldIsPlusHalfTurn) {
  SceneNode* bodyA = puzzle.Body("A");
  const Quat bodyARest = bodyA->Rotation();
  puzzle.Tap("A");
  // Riding the carrier's own fold takes no turn of the attachment itself.
  TurnInStepWith("A", Quat(1, 0, 0, 0), bodyARest);
  EXPECT_EQ(att->FindAnchor(puzzle.Plate("A"), false), nullptr);
  EXPECT_LT(AngleDeg(node->LocalRotation(), Quat(1, 0, 0, 0)), 1e-6);
  ASSERT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);

  const Quat carried = node->Rotation();
  SceneNode* bodyB = puzzle.Body("B");
  const Quat bodyBRest = bodyB->Rotation();
  puzzle.Tap("B");
  // The line of the unfolded picture stays quiet; the folded-picture line takes over.
  EXPECT_EQ(att->FindAnchor(puzzle.Plate("B"), false), nullptr);
  SceneNode* anchor = att->FindAnchor(puzzle.Plate("B"), true);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->Name(), "PointAnchor_0");
  // The carrier turned the attachment over, so the anchor's up now points along +z.
  ExpectNear(anchor->Up(), {0, 0, 1});
  EXPECT_EQ(att->Pivoter()->LocalPosition().y, 0.0f);  // no lift in the folded situation
  puzzle.Tick();
  EXPECT_GT(SignedTurnAbout(node->LocalRotation(), glm::inverse(node->Parent()->Rotation()) * anchor->Up()), 1.0);
  TurnInStepWith("B", carried, bodyBRest, kFoldFrames - 1);
  EXPECT_LT(AngleDeg(node->Rotation(), AngleAxis(180, anchor->Up()) * carried), 1e-3);
  // A, then B: the accepted order.
  EXPECT_EQ(puzzle.Group()->Results, std::vector<bool>{true});
}

TEST_F(AttachmentFixture, TapOnTheAttachmentFoldsTheCarrier) {
  Camera* cam = Camera::Main(puzzle.world);
  Vec3 s = cam->WorldToScreenPoint(node->GetComponent<BoxCollider>()->WorldCenter());
  puzzle.TapAt({s.x, s.y});
  EXPECT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folding);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolded);
}

TEST_F(AttachmentFixture, UnfoldInterruptingAFoldEndsExactlyAtRest) {
  SceneNode* bodyB = puzzle.Body("B");
  puzzle.Tap("B");
  puzzle.Frames(8);
  puzzle.Tap("B");  // still folding: undo from here
  puzzle.Tick();
  ASSERT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolding);
  // The unfold turn replaced the fold turn; it measured what remains from where the
  // attachment stood (one frame further than the body, which stopped at the tap).
  for (int i = 0; i < kFoldFrames; ++i) {
    EXPECT_EQ(puzzle.world.Tweens().CountOf(att), 1);
    puzzle.Tick();
  }
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Unfolded);
  EXPECT_LT(AngleDeg(bodyB->LocalRotation(), Quat(1, 0, 0, 0)), 1e-6);
  EXPECT_LT(AngleDeg(node->Rotation(), Quat(1, 0, 0, 0)), 1e-3);
  ExpectNear(node->Position(), {-1, 0, 0.75f});
  EXPECT_EQ(att->Pivoter()->LocalPosition().y, 0.0f);
}

TEST_F(AttachmentFixture, FoldInterruptingAnUnfoldKeepsTheLiftAndEndsAtTheHalfTurn) {
  SceneNode* bodyB = puzzle.Body("B");
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  puzzle.Tap("B");
  puzzle.Tick();  // unfold turn running, its completion would drop the pivot to 0
  puzzle.Frames(6);
  puzzle.Tap("B");  // fold again from mid-unfold
  ASSERT_EQ(puzzle.Plate("B")->State, FoldPlateState::Folding);
  const float lift = bodyB->LocalPosition().y;
  EXPECT_GT(lift, 0.0f);
  EXPECT_FLOAT_EQ(att->Pivoter()->LocalPosition().y, lift);
  const Quat from = node->Rotation(), bodyFrom = bodyB->Rotation();
  TurnInStepWith("B", from, bodyFrom);
  puzzle.Frames(5);
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Folded);
  EXPECT_LT(AngleDeg(node->Rotation(), AngleAxis(180, Vec3(0, 0, 1))), 1e-3);
  EXPECT_FLOAT_EQ(att->Pivoter()->LocalPosition().y, lift);  // the killed unfold never reset it
}

TEST_F(AttachmentFixture, InversionSwitchesFlipTheTurn) {
  att->InverseRotateFold = true;
  att->NotUseForFolded = true;  // normal situation still inverted
  puzzle.Tap("B");
  SceneNode* anchor = att->FindAnchor(puzzle.Plate("B"), false);
  ASSERT_NE(anchor, nullptr);
  puzzle.Tick();
  EXPECT_GT(SignedTurnAbout(node->LocalRotation(), anchor->Up()), 1.0);
  puzzle.Frames(kFoldFrames);
  EXPECT_LT(AngleDeg(node->Rotation(), AngleAxis(180, anchor->Up())), 1e-3);
}

TEST(AttachmentBehaviorSetUp, LineWhoseSourceIsTheOnlyContainedPlateLogsAndBindsNothing) {
  FoldPuzzle puzzle;
  ScopedLogCapture log;
  ASSERT_TRUE(puzzle.Load("Fixture_Attachment"));
  SceneNode* node = puzzle.world.Find("//Attachment");
  ASSERT_NE(node, nullptr);
  // Before the first frame: make the unfolded-picture line fold with the carrier itself.
  node->FindChild("FoldLine")->GetComponent<FoldLineBehaviour>()->SourceFoldPlate = puzzle.Plate("A");
  puzzle.Tick();
  EXPECT_EQ(log.Count("Other Fold Plate NULL"), 1u);
  auto* att = node->GetComponent<AttachmentBehavior>();
  // The carrier falls back to the first contained plate.
  EXPECT_EQ(att->FoldPlateSetParent.Get(), puzzle.Plate("A"));
  EXPECT_EQ(att->Pivoter()->Parent(), puzzle.Body("A"));
  puzzle.Tap("B");
  puzzle.Frames(kFoldFrames);
  EXPECT_EQ(att->FindAnchor(puzzle.Plate("B"), false), nullptr);
  EXPECT_LT(AngleDeg(node->Rotation(), Quat(1, 0, 0, 0)), 1e-6);
}

TEST(AttachmentBehaviorSetUp, FoldSignalWithoutCarrierMovesThePivotUnderTheFoldingPlate) {
  FoldPuzzle puzzle;
  ASSERT_TRUE(puzzle.Load("Fixture_Attachment"));
  puzzle.Tick();
  auto* att = puzzle.world.Find("//Attachment")->GetComponent<AttachmentBehavior>();
  FoldLineBehaviour* line = att->FoldLines.front().Get();
  // A fold by the carrier itself only re-parents.
  att->FoldingByFoldLine(puzzle.Plate("A"), line);
  EXPECT_EQ(att->Pivoter()->Parent(), puzzle.Body("A"));
  EXPECT_FALSE(att->IsTurning());
  // An unfold signal of the carrier itself does nothing at all.
  att->UnfoldingByFoldLine(puzzle.Plate("A"), line);
  EXPECT_FALSE(att->IsTurning());
  // With no plate above it, a fold hangs the pivot under the folding plate's body.
  att->Pivoter()->SetParent(puzzle.world.Find("Puzzle"), true);
  EXPECT_EQ(att->CarrierPlate(), nullptr);
  att->FoldingByFoldLine(puzzle.Plate("B"), line);
  EXPECT_EQ(att->Pivoter()->Parent(), puzzle.Body("B"));
  EXPECT_EQ(att->CarrierPlate(), puzzle.Plate("B"));
  EXPECT_FALSE(att->IsTurning());
}

}  // namespace
}  // namespace crease
