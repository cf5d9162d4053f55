/*
 * Loads small fold puzzles, taps plates and checks how an attachment carried by one plate turns
 * with another. A shared fixture loads a scene, lets a test change the attachment's fields and
 * then runs the first frame, in which set-up picks a line configuration from those fields and
 * hangs a pivot under the carrier's body. After that the tests compare the attachment's world
 * rotation with that of a plate's body, and read the captured log for the configuration status and
 * the signed turn angles. The log is cleared wherever older lines would blur what one turn wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "fold_puzzle_fixture.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_attachment_behavior.h"
#include "puzzle/fold_plate_state.h"

namespace crease {
namespace {

constexpr int kFoldFrames = 30;  // 0.5 s at 60 frames per second

// Angle between two rotations, 0 to 180 degrees. The absolute w makes q and -q, which are the same
// rotation, measure as equal, and atan2 in double stays precise for tiny angles. For a half turn v
// is 1 and w is 0, giving 2 * 90 = 180.
double AngleDeg(Quat a, Quat b) {
  glm::dquat r = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0 * std::atan2(v, std::abs(r.w)) * 57.29577951308232;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The number at the end of a line that starts with `prefix`, from the last such line.
double NumberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
  // Walks backwards so that the latest turn wins when several have logged the same prefix.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (StartsWith(*it, prefix)) return std::strtod(it->c_str() + prefix.size(), nullptr);
  ADD_FAILURE() << "no line starting with '" << prefix << "'";
  // NaN fails any EXPECT_NEAR it reaches, so a missing line can't pass as an angle of 0.
  return NAN;
}

size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (auto& l : lines) n += StartsWith(l, prefix);
  return n;
}

// The log capture exists before Load runs, so the messages of set-up are in it too. Load returns
// nothing because ASSERT macros need a void function; the results are left in `node` and `att`.
struct PlateAttachment {
  FoldPuzzle puzzle;
  ScopedLogCapture log;
  SceneNode* node = nullptr;
  FoldPlateAttachmentBehavior* att = nullptr;

  // Loads the fixture; `beforeFirstFrame` may change fields before set-up runs.
  void Load(const std::string& scene, const std::function<void(FoldPlateAttachmentBehavior&)>& beforeFirstFrame = {}) {
    ASSERT_TRUE(puzzle.Load(scene));
    node = puzzle.world.Find("//Attachment");
    ASSERT_NE(node, nullptr);
    att = node->GetComponent<FoldPlateAttachmentBehavior>();
    ASSERT_NE(att, nullptr);
    // The scene is loaded but no frame has run, so plates and lines can be looked up here and
    // changed fields still reach set-up in the tick below.
    if (beforeFirstFrame) beforeFirstFrame(*att);
    puzzle.Tick();
  }

  // Expects an unfolded plate: its fold begins within the tap and fills exactly kFoldFrames. An
  // undo begins one frame later and needs kFoldFrames + 1.
  void FoldFully(const char* plate) {
    puzzle.Tap(plate);
    puzzle.Frames(kFoldFrames);
    ASSERT_EQ(puzzle.Plate(plate)->State, FoldPlateState::Folded) << plate;
  }

  // Taps the plate and checks every frame of its turn that the attachment's world rotation
  // changes exactly as the plate's body does.
  void TapAndTurnInStep(const char* plate) {
    SceneNode* body = puzzle.Body(plate);
    // Both rotations are taken before the tap, so the comparison covers the whole turn from
    // wherever earlier folds left the two nodes.
    const Quat bodyStart = body->Rotation(), start = node->Rotation();
    puzzle.Tap(plate);
    if (puzzle.Plate(plate)->State == FoldPlateState::Folded) puzzle.Tick();  // an undo starts next frame
    for (int i = 0; i < kFoldFrames; ++i) {
      puzzle.Tick();
      // The body's world turn since the start, applied to the attachment's own start rotation.
      // This works even when the two began with different orientations.
      double off = AngleDeg(node->Rotation(), body->Rotation() * glm::inverse(bodyStart) * start);
      if (off >= 1e-3) {
        ADD_FAILURE() << plate << " frame " << i << ": attachment " << off << " degrees out of step";
        // Stops at the first bad frame, as the rest of the turn would repeat the same failure.
        return;
      }
    }
    EXPECT_FALSE(att->IsTurning());
  }
};

TEST(PlateAttachmentBetweenTwoHinges, FollowsTheDynamicLineWhileMainIsFlatAndTheDynamicPlateLineOnceFolded) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowA");
  EXPECT_EQ(f.att->Configuration().Setup, LineSetup::BetweenTwoHinges);
  EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: 1 Attachment"));
  EXPECT_EQ(f.att->Pivoter()->Name(), "PivoterAttachment");
  EXPECT_EQ(f.att->Pivoter()->Parent(), f.puzzle.Body("A"));
  EXPECT_EQ(f.att->CarrierPlate(), f.puzzle.Plate("A"));

  // Drops the set-up messages, since the whole log is compared below.
  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");
  EXPECT_EQ(f.log.Texts(), (std::vector<std::string>{
                               "---> Start Fold Attachment",
                               " Fold check Angle: (0, 0, 0) ___ Dir: (0, 0, 1) ___ True",
                               "Check tranform fold line angle: (270, 0, 0)",
                               " Fold Angle: -180",
                               "-- DoRotate Around: -180",
                               "<--- End Fold Attachment",
                           }));
  // Half turns of +180 and -180 end in the same orientation, so this can't tell the direction; the
  // logged angle and the frame-by-frame check do.
  EXPECT_LT(AngleDeg(f.node->Rotation(), AngleAxis(180, Vec3(0, 0, 1))), 1e-3);
  EXPECT_FLOAT_EQ(f.att->Pivoter()->LocalPosition().y, f.puzzle.Body("B")->LocalPosition().y);

  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");  // unfold
  auto lines = f.log.Texts();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "---> Start Unfold Attachment");
  EXPECT_TRUE(StartsWith(lines[1], " Unfold check Angle: (")) << lines[1];
  EXPECT_NE(lines[1].find(" ___ Dir: (0, 0, 1) ___ Is Normal: True"), std::string::npos) << lines[1];
  // The unfold must undo the fold's -180 with +180. Its angles are parsed and given a tolerance,
  // where the fold's texts are matched exactly.
  EXPECT_NEAR(NumberAfter(lines, " Unfold Angle: "), 180.0, 1e-3);
  EXPECT_NEAR(NumberAfter(lines, "-- DoRotate Around: "), 180.0, 1e-3);
  EXPECT_EQ(lines[4], "<--- End Unfold Attachment");
  EXPECT_LT(AngleDeg(f.node->Rotation(), Quat(1, 0, 0, 0)), 1e-3);
  // The fold raised the pivot to the height of B's body; a completed unfold has to put it back to
  // 0.
  EXPECT_EQ(f.att->Pivoter()->LocalPosition().y, 0.0f);

  // Main folded: the turn is about the dynamic plate's own fold line, in the folded situation.
  f.FoldFully("A");
  // Removes the lines of B's earlier turns and of A's fold, so the matches below can only come
  // from the next turn.
  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");
  EXPECT_TRUE(f.log.Contains(" Fold check Angle: (0, 0, 0) ___ Dir: (0, 0, 1) ___ False"));
  EXPECT_TRUE(f.log.Contains(" Fold Angle: 180"));
  EXPECT_TRUE(f.log.Contains("-- DoRotate Around: 180"));
  EXPECT_EQ(f.att->Pivoter()->LocalPosition().y, 0.0f);  // no lift in the folded situation
  // Exactly one result is expected, so folding and undoing B earlier must not have added an entry
  // of its own.
  EXPECT_EQ(f.puzzle.Group()->Results, std::vector<bool>{true});
}

TEST(PlateAttachmentBetweenTwoHinges, RotateLineOverridesTheDynamicPlateLineOnceMainFolded) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowA", [](FoldPlateAttachmentBehavior& a) {
    // Points the override at a line that is a child of the attachment, before set-up reads it.
    a.FoldLineForRotateWithDynamicPlate = a.Node()->FindChild("FoldLineDynamic")->GetComponent<FoldLineBehaviour>();
  });
  f.FoldFully("A");
  f.log.Sink().Clear();
  f.puzzle.Tap("B");
  // The attachment's own copy of the line: heading 0 at local x = +2, folded situation.
  EXPECT_TRUE(f.log.Contains(" Fold Angle: 180"));
  // No frame has run since the tap: the turn is already started by the fold signal itself.
  ASSERT_TRUE(f.att->IsTurning());
}

TEST(PlateAttachmentHandedOverLine, FollowsTheHideWithPlateOnlyWhileTheShowWithPlateIsFolded) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowE");
  EXPECT_EQ(f.att->Configuration().Setup, LineSetup::HandedOverLine);
  EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: 3 Attachment"));
  EXPECT_EQ(f.att->Pivoter()->Parent(), f.puzzle.Body("A"));

  f.FoldFully("B");  // main flat: nothing
  // The log still reaches back to loading, so this shows that no handler of this configuration has
  // run at all.
  EXPECT_EQ(CountStartingWith(f.log.Texts(), "3- "), 0u);
  // An attachment that never turned is held to 1e-6 degrees, much tighter than the 1e-3 allowed
  // after a turn.
  EXPECT_LT(AngleDeg(f.node->Rotation(), Quat(1, 0, 0, 0)), 1e-6);
  f.puzzle.Tap("B");
  // The extra frame is the one in which the undo starts.
  f.puzzle.Frames(kFoldFrames + 1);
  ASSERT_EQ(f.puzzle.Plate("B")->State, FoldPlateState::Unfolded);

  // With A folded, the same tap on B that was ignored above must now turn the attachment.
  f.FoldFully("A");
  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");
  EXPECT_TRUE(f.log.Contains("3- Folding By Dynamic Source B Attachment"));
  EXPECT_TRUE(f.log.Contains(" Fold Angle: 180"));
  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");
  EXPECT_TRUE(f.log.Contains("3- Unfolding By Dynamic Source B Attachment"));
}

TEST(PlateAttachmentHandedOverLine, WithoutTheMainFoldedSwitchItFollowsWhateverTheMainState) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowE", [](FoldPlateAttachmentBehavior& a) { a.OnlyCanFoldWhenMainFolded = false; });
  // A is still flat here, the state in which B's fold is ignored while the switch is on.
  f.puzzle.Tap("B");
  EXPECT_TRUE(f.log.Contains("3- Folding By Dynamic Source B Attachment"));
  // About B's own line (heading 0, local x = 0) in the normal situation.
  EXPECT_TRUE(f.log.Contains("-- DoRotate Around: -180"));
  EXPECT_TRUE(f.att->IsTurning());
}

TEST(PlateAttachmentHingeCoveredByPlate, FollowsTheLinesHideWithPlateWhileMainIsFlat) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowF");
  EXPECT_EQ(f.att->Configuration().Setup, LineSetup::HingeCoveredByPlate);
  EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: 5 Attachment"));
  EXPECT_EQ(f.att->Pivoter()->Parent(), f.puzzle.Body("A"));  // under MainFoldPlateControl

  f.log.Sink().Clear();
  f.TapAndTurnInStep("B");  // B is the line's HideWith, not its source
  EXPECT_TRUE(f.log.Contains("5- Folding By Dynamic Source B Attachment"));
  EXPECT_TRUE(f.log.Contains("-- DoRotate Around: -180"));
  EXPECT_LT(AngleDeg(f.node->Rotation(), AngleAxis(180, Vec3(0, 0, 1))), 1e-3);
  f.TapAndTurnInStep("B");
  EXPECT_TRUE(f.log.Contains("5- Unfolding By Dynamic Source B Attachment"));
  EXPECT_LT(AngleDeg(f.node->Rotation(), Quat(1, 0, 0, 0)), 1e-3);

  f.FoldFully("A");  // main folded: B's folds no longer move it
  // A's fold has carried the attachment over, so the reference is this rotation and no longer the
  // identity.
  const Quat carried = f.node->Rotation();
  f.log.Sink().Clear();
  f.FoldFully("B");
  EXPECT_EQ(CountStartingWith(f.log.Texts(), "5- "), 0u);
  EXPECT_LT(AngleDeg(f.node->Rotation(), carried), 1e-6);
}

TEST(PlateAttachmentHingeCoveredByPlate, TapOnTheAttachmentFoldsTheCarrier) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowF");
  Camera* cam = Camera::Main(f.puzzle.world);
  // Aims at the centre of the attachment's own box; the tap takes only screen x and y, so the
  // depth is dropped.
  Vec3 s = cam->WorldToScreenPoint(f.node->GetComponent<BoxCollider>()->WorldCenter());
  f.puzzle.TapAt({s.x, s.y});
  EXPECT_EQ(f.puzzle.Plate("A")->State, FoldPlateState::Folding);
  // The carrier's own fold signal never turns the attachment.
  EXPECT_FALSE(f.att->IsTurning());
}

TEST(PlateAttachmentSetups, FourHingesLogStatusZeroYetBind) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowA", [&f](FoldPlateAttachmentBehavior& a) {
    // Added to the two hinges the scene already has, these make four. Their order matters, because
    // B's line has to come last.
    a.FoldLines.emplace_back(f.puzzle.Line("A"));
    a.FoldLines.emplace_back(f.puzzle.Line("B"));  // the last source line is the dynamic one
  });
  EXPECT_EQ(f.att->Configuration().Setup, LineSetup::FourHinges);
  EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: 0 Attachment"));
  EXPECT_EQ(f.att->Pivoter()->Parent(), f.puzzle.Body("A"));
  f.puzzle.Tap("B");
  // Status 0 is also logged by set-ups that bind nothing, so only a running turn proves that the
  // lines were bound.
  EXPECT_TRUE(f.att->IsTurning());
  // About B's own line, not the attachment's copy (x = 0 there, +2 on the copy).
  EXPECT_TRUE(f.log.Contains("-- DoRotate Around: -180"));
  EXPECT_TRUE(f.log.Contains("Check tranform fold line angle: (270, 0, 0)"));
}

TEST(PlateAttachmentSetups, HingeBesideHandedOverLineHangsUnderTheMainShowWithPlateAndFollowsTheDynamicSource) {
  PlateAttachment f;
  f.Load("Fixture_PlateAttachment_RowF", [&f](FoldPlateAttachmentBehavior& a) {
    // With this field set, the pivot hangs under the plate it names. Clearing it leaves the choice
    // to the main line added below, whose ShowWith is B.
    a.MainFoldPlateControl = nullptr;
    SceneNode* n = a.Node()->CreateChild("FoldLineMain");
    auto* line = n->AddComponent<FoldLineBehaviour>();
    line->HideWith = f.puzzle.Plate("A");
    line->ShowWith = f.puzzle.Plate("B");
    a.FoldLines.emplace_back(line);
  });
  EXPECT_EQ(f.att->Configuration().Setup, LineSetup::HingeBesideHandedOverLine);
  EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: 6 Attachment"));
  EXPECT_EQ(f.att->Pivoter()->Parent(), f.puzzle.Body("B"));
  f.puzzle.Tap("A");  // A is the dynamic line's source; B (main show-with) is flat
  EXPECT_TRUE(f.att->IsTurning());
  f.puzzle.Frames(kFoldFrames);
  f.puzzle.Tap("A");  // unfold again
  f.puzzle.Frames(kFoldFrames + 1);
  ASSERT_EQ(f.puzzle.Plate("A")->State, FoldPlateState::Unfolded);
  f.FoldFully("B");  // the carrier folds: it rides along, no turn of its own
  EXPECT_FALSE(f.att->IsTurning());
  // A's first fold logged a start line, which would break the last check of this test if it
  // stayed.
  f.log.Sink().Clear();
  // Folded B now covers the middle of A (a tap there undoes B), so press A's far end.
  Vec3 farEnd = f.puzzle.Body("A")->TransformPoint({-0.5f, 0, -1.5f});
  Vec3 s = Camera::Main(f.puzzle.world)->WorldToScreenPoint(farEnd);
  f.puzzle.TapAt({s.x, s.y});  // main show-with folded: A's fold is not followed
  // B still folded and A folding confirm that the tap landed on A, so the missing turn is not just
  // a missed tap.
  EXPECT_EQ(f.puzzle.Plate("B")->State, FoldPlateState::Folded);
  EXPECT_EQ(f.puzzle.Plate("A")->State, FoldPlateState::Folding);
  EXPECT_FALSE(f.att->IsTurning());
  EXPECT_FALSE(f.log.Contains("---> Start Fold Attachment"));
}

// Each case spoils the two-hinge set-up in one way: a third source line (2 + 1), or a ShowWith
// plate on the second line. Both must log status 0 and then ignore B's fold.
TEST(PlateAttachmentSetups, UnrecognisedSetUpsBindNothing) {
  struct Case {
    const char* name;
    int extraSourceLines;  // added to the two hinges of BetweenTwoHinges
    bool showWithOnSecond;
    int status;
  } cases[] = {{"three source lines", 1, false, 0}, {"two source lines, one with show-with", 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh puzzle for each case, because the lines are bound in the first frame after loading.
    PlateAttachment f;
    f.Load("Fixture_PlateAttachment_RowA", [&f, &c](FoldPlateAttachmentBehavior& a) {
      for (int i = 0; i < c.extraSourceLines; ++i) a.FoldLines.emplace_back(f.puzzle.Line("B"));
      if (c.showWithOnSecond) a.FoldLines[1]->ShowWith = f.puzzle.Plate("A");
    });
    EXPECT_TRUE(f.log.Contains("Handle Action By Fold Line Satus: " + std::to_string(c.status) + " Attachment"));
    f.FoldFully("B");
    EXPECT_LT(AngleDeg(f.node->Rotation(), Quat(1, 0, 0, 0)), 1e-6);
    // The log has not been cleared since loading, so no turn may have started at any point.
    EXPECT_EQ(CountStartingWith(f.log.Texts(), "---> Start Fold Attachment"), 0u);
  }
}

}  // namespace
}  // namespace crease
