#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/scene/world.h"
#include "puzzle/attachment_geometry.h"

namespace crease {
namespace {

using G = AttachmentGeometry;

// A fold line along world z (heading 0) has its up turned onto forward.
Vec3 LineAxis(float heading) { return EulerToQuat({90, heading, 0}) * Axis::Up; }

TEST(AttachmentGeometry, HeadingsMapToDirectionAndFlipTheSignAbove95) {
  struct Case {
    float heading;
    FoldDirection dir;
    bool flipped;
  } cases[] = {
      {0, FoldDirection::Forward, false},     {4.9f, FoldDirection::Forward, false},
      {5, FoldDirection::Right, false},       {45, FoldDirection::Right, false},
      {90, FoldDirection::Right, false},      {94.9f, FoldDirection::Right, false},
      {95, FoldDirection::Forward, false},    {100, FoldDirection::Forward, true},
      {180, FoldDirection::Forward, true},    {265, FoldDirection::Forward, true},
      {270, FoldDirection::Right, true},      {355, FoldDirection::Right, true},
      {356, FoldDirection::Forward, true},    {360 + 45, FoldDirection::Right, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(G::GetDirectionFold(c.heading), c.dir);
    // At rest a fold has the whole half-turn left. With the line at local (+2, 0, +3):
    // forward lines take -(a * sign(x)), right lines a * sign(z); the flip negates first.
    TurnQuery q;
    q.AxisWorld = LineAxis(c.heading);
    q.LineLocalEulerY = c.heading;
    q.LineLocalPosition = {2, 0, 3};
    float a = c.flipped ? -180.0f : 180.0f;
    float expected = c.dir == FoldDirection::Right ? a : -a;
    EXPECT_FLOAT_EQ(G::TurnAngle(q), expected);
  }
}

TEST(AttachmentGeometry, SignOfZeroIsPlusOne) {
  EXPECT_EQ(G::Sign(0.0f), 1.0f);
  EXPECT_EQ(G::Sign(-0.0f), 1.0f);
  EXPECT_EQ(G::Sign(-1e-6f), -1.0f);
  TurnQuery forwardAtZero;  // heading 0, x = 0
  forwardAtZero.AxisWorld = LineAxis(0);
  EXPECT_FLOAT_EQ(G::TurnAngle(forwardAtZero), -180.0f);
  TurnQuery rightAtZero;  // heading 90, z = 0
  rightAtZero.AxisWorld = LineAxis(90);
  rightAtZero.LineLocalEulerY = 90;
  rightAtZero.LineLocalPosition = {-4, 0, 0};
  EXPECT_FLOAT_EQ(G::TurnAngle(rightAtZero), 180.0f);
}

TEST(AttachmentGeometry, WorkedCaseFoldThenUnfoldAndFoldedSituation) {
  TurnQuery q;
  q.AxisWorld = LineAxis(0);
  q.LineLocalPosition = {2, 0, 0};
  // Rest, normal: fold -180.
  q.IsFold = true;
  q.IsNormal = true;
  EXPECT_NEAR(G::TurnAngle(q), -180.0f, 1e-3f);
  // After that fold the attachment sits 180 degrees about the axis: unfold +180.
  q.AttachmentLocalRotation = AngleAxis(-180, q.AxisWorld);
  q.IsFold = false;
  EXPECT_NEAR(G::TurnAngle(q), 180.0f, 1e-3f);
  // A second fold signal there has nothing left to turn.
  q.IsFold = true;
  EXPECT_EQ(G::TurnAngle(q), 0.0f);
  // Folded situation from rest: fold +180.
  q.AttachmentLocalRotation = Quat(1, 0, 0, 0);
  q.IsNormal = false;
  EXPECT_NEAR(G::TurnAngle(q), 180.0f, 1e-3f);
}

TEST(AttachmentGeometry, TurnAngleMeasuresWhatRemainsOfAPartialTurn) {
  TurnQuery q;
  q.AxisWorld = LineAxis(0);
  q.LineLocalPosition = {2, 0, 0};
  q.AttachmentLocalRotation = AngleAxis(-60, q.AxisWorld);  // a fold killed a third of the way
  q.IsFold = true;
  EXPECT_NEAR(G::TurnAngle(q), -120.0f, 1e-3f);
  q.IsFold = false;  // an unfold from there goes back 60
  EXPECT_NEAR(G::TurnAngle(q), 60.0f, 1e-3f);
}

// An attachment that lies turned in the picture plane at rest (a heading of its own) measures a
// stopped turn from that rest pose: the same remaining angles as one at rest with no rotation.
TEST(AttachmentGeometry, PartialTurnIsMeasuredFromTheRestPoseWhateverItsHeading) {
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f, 33.0f}) {
    SCOPED_TRACE(heading);
    TurnQuery q;
    q.AxisWorld = LineAxis(0);
    q.LineLocalPosition = {2, 0, 0};
    q.RestLocalRotation = AngleAxis(heading, Axis::Up);
    q.AttachmentLocalRotation = q.RestLocalRotation;
    q.IsFold = true;
    EXPECT_NEAR(G::TurnAngle(q), -180.0f, 1e-3f);
    q.AttachmentLocalRotation = AngleAxis(-60, q.AxisWorld) * q.RestLocalRotation;
    EXPECT_NEAR(G::TurnAngle(q), -120.0f, 1e-3f);
    q.IsFold = false;
    EXPECT_NEAR(G::TurnAngle(q), 60.0f, 1e-3f);
    q.AttachmentLocalRotation = AngleAxis(-180, q.AxisWorld) * q.RestLocalRotation;
    EXPECT_NEAR(G::TurnAngle(q), 180.0f, 1e-3f);
  }
}

TEST(AttachmentGeometry, InversionFlagsApplyPerTurnKindAndSituation) {
  struct Case {
    bool isFold, isNormal;
    AttachmentInversion inv;
    float expected;  // from a base angle of +100
  } cases[] = {
      {true, true, {}, 100},
      {true, true, {true, false, false, false}, -100},
      {true, false, {true, false, false, false}, -100},
      {false, true, {true, false, false, false}, 100},  // the fold flag leaves unfolds alone
      {false, true, {false, true, false, false}, -100},
      {false, false, {false, true, false, false}, -100},
      {true, true, {false, true, false, false}, 100},
      // The exemptions: NotUseForNormal spares the normal situation only ...
      {true, true, {true, true, true, false}, 100},
      {true, false, {true, true, true, false}, -100},
      {false, true, {true, true, true, false}, 100},
      {false, false, {true, true, true, false}, -100},
      // ... NotUseForFolded the folded one only.
      {true, true, {true, false, false, true}, -100},
      {true, false, {true, false, false, true}, 100},
      {false, false, {false, true, false, true}, 100},
      {false, true, {false, true, false, true}, -100},
      // Both exemptions: nothing is ever negated.
      {true, true, {true, true, true, true}, 100},
      {false, false, {true, true, true, true}, 100},
      // Exemptions without an inverse flag change nothing.
      {true, false, {false, false, true, true}, 100},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(G::ApplyInversion(100, c.isFold, c.isNormal, c.inv), c.expected);
  }
}

TEST(AttachmentGeometry, FoldAndUnfoldAnglesBySituationBeforeInversion) {
  // Heading 0, x = +2, from rest (fold) or from the half-turn (unfold).
  struct Case {
    bool isFold, isNormal;
    float expected;
  } cases[] = {{true, true, -180}, {true, false, 180}, {false, true, 180}, {false, false, -180}};
  for (const Case& c : cases) {
    TurnQuery q;
    q.AxisWorld = LineAxis(0);
    q.LineLocalPosition = {2, 0, 0};
    q.IsFold = c.isFold;
    q.IsNormal = c.isNormal;
    q.AttachmentLocalRotation = c.isFold ? Quat(1, 0, 0, 0) : AngleAxis(180, q.AxisWorld);
    EXPECT_NEAR(G::TurnAngle(q), c.expected, 1e-3f) << c.isFold << c.isNormal;
  }
}

TEST(AttachmentGeometry, PointInOrientedBoxIsStrictOnFaces) {
  World w;
  SceneNode* n = w.CreateNode("Plate");
  n->SetLocalPosition({10, 0, 0});
  n->SetLocalEuler({0, 90, 0});  // local x along world -z... and local z along world +x
  n->SetLocalScale({2, 1, 1});
  auto* box = n->AddComponent<BoxCollider>();
  box->Center = {1, 0, 0};
  box->Size = {2, 0.2f, 4};
  // In local terms the box spans x (0, 2), y (-0.1, 0.1), z (-2, 2); scale doubles x.
  struct Case {
    Vec3 local;
    bool inside;
    bool insideOrOn;
  } cases[] = {
      {{1, 0, 0}, true, true},        {{0.5f, 0.05f, 1.9f}, true, true},
      {{0, 0, 0}, false, true},       {{2, 0, 0}, false, true},         // x faces
      {{1, 0.1f, 0}, false, true},    {{1, 0, -2}, false, true},        // y and z faces
      {{2.01f, 0, 0}, false, false},  {{1, 0, 2.5f}, false, false},     // outside
      {{1, -0.2f, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y << "," << c.local.z);
    EXPECT_TRUE(G::IsInsideBoxLocal(c.local, box->Center, box->Size) == c.inside);
    Vec3 world = n->TransformPoint(c.local);
    // Face points go through float matrices: test strictness on the exact local form above
    // and only the clearly inside/outside cases in world terms.
    bool onFace = c.insideOrOn && !c.inside;
    if (!onFace) {
      EXPECT_EQ(G::IsPointInsideBox(*box, world), c.inside);
      EXPECT_EQ(G::IsInsideOrOnBox(*box, world), c.insideOrOn);
    }
  }
  // The node's own transform is used: the unscaled, unturned spot is outside.
  EXPECT_FALSE(G::IsPointInsideBox(*box, {11, 0, 0}));
  EXPECT_TRUE(G::IsPointInsideBox(*box, {10, 0, -2}));
}

TEST(AttachmentGeometry, SurfacePointsCountAsInsideForTheBench) {
  World w;
  SceneNode* n = w.CreateNode("Plate");
  auto* box = n->AddComponent<BoxCollider>();
  box->Size = {2, 2, 2};  // axis-aligned at the origin: faces exactly at +-1
  EXPECT_TRUE(G::IsInsideOrOnBox(*box, {1, 0, 0}));
  EXPECT_TRUE(G::IsInsideOrOnBox(*box, {1, 1, -1}));
  EXPECT_FALSE(G::IsPointInsideBox(*box, {1, 0, 0}));
  EXPECT_FALSE(G::IsInsideOrOnBox(*box, {1.001f, 0, 0}));
  Vec3 c = G::ClosestPointOnBox(*box, {3, 0.5f, -4});
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, 0.5f);
  EXPECT_FLOAT_EQ(c.z, -1);
}

TEST(AttachmentGeometry, LineLineIntersectionCoplanarParallelSkew) {
  struct Case {
    const char* name;
    Vec3 p, d, q, e;
    bool ok;
    Vec3 point;
  } cases[] = {
      {"crossing", {0, 0, 0}, {1, 0, 0}, {2, 0, -5}, {0, 0, 1}, true, {2, 0, 0}},
      {"crossing behind P", {1, 2, 3}, {1, 0, 0}, {-4, 2, 0}, {0, 0, 2}, true, {-4, 2, 3}},
      {"oblique", {0, 0, 0}, {1, 0, 1}, {4, 0, 0}, {-1, 0, 1}, true, {2, 0, 2}},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 3}, {2, 0, 0}, false, {0, 0, 0}},
      {"same line", {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {1, 0, 0}, false, {0, 0, 0}},
      {"skew", {0, 0, 0}, {1, 0, 0}, {2, 1, -5}, {0, 0, 1}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 out{9, 9, 9};
    EXPECT_EQ(G::LineLineIntersection(out, c.p, c.d, c.q, c.e), c.ok);
    EXPECT_NEAR(out.x, c.point.x, 1e-5f);
    EXPECT_NEAR(out.y, c.point.y, 1e-5f);
    EXPECT_NEAR(out.z, c.point.z, 1e-5f);
  }
}

TEST(AttachmentGeometry, LogTextOfNumbersAndVectors) {
  EXPECT_EQ(G::Text(-180.0f), "-180");
  EXPECT_EQ(G::Text(-0.0f), "0");
  EXPECT_EQ(G::Text(0.5f), "0.5");
  EXPECT_EQ(G::Text(Vec3{0, 90, 1.25f}), "(0, 90, 1.25)");
  EXPECT_EQ(G::Text(true), "True");
}

}  // namespace
}  // namespace crease
