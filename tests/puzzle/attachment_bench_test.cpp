#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"
#include "puzzle/attachment_test_bench.h"

namespace crease {
namespace {

// Two plates, each a node with a box on a child; two fold lines along world -z (their up).
struct Bench {
  World world;
  AttachmentTest* bench = nullptr;
  SceneNode* benchNode = nullptr;
  SceneNode* lineCoplanar = nullptr;
  SceneNode* lineSkew = nullptr;

  SceneNode* Plate(const char* name, Vec3 pos) {
    SceneNode* plate = world.CreateNode(name);
    plate->SetLocalPosition(pos);
    auto* box = plate->CreateChild("Body")->AddComponent<BoxCollider>();
    box->Size = {2, 0.02f, 2};
    return plate;
  }

  Bench(Vec3 at) {
    SceneNode* a = Plate("PlateA", {0, 0, 0});
    SceneNode* b = Plate("PlateB", {3, 0, 0});
    lineCoplanar = world.CreateNode("LineA");
    lineCoplanar->SetLocalPosition({2, 0, 0});
    lineCoplanar->SetLocalEuler({-90, 0, 0});
    lineSkew = world.CreateNode("LineB");
    lineSkew->SetLocalPosition({3, 1, 0});  // a level above the bench: never meets its line
    lineSkew->SetLocalEuler({-90, 30, 0});
    benchNode = world.CreateNode("Bench");
    benchNode->SetLocalPosition(at);
    bench = benchNode->AddComponent<AttachmentTest>();
    bench->FoldPlateBoxs = {a->GetComponentInChildren<BoxCollider>(), b->GetComponentInChildren<BoxCollider>()};
    bench->FoldPlateCheck = a;
    bench->FoldLineCheck = lineCoplanar;
    bench->FoldPlateCheck1 = b;
    bench->FoldLineCheck1 = lineSkew;
  }
};

TEST(AttachmentBench, LogsContainmentAndCrossingsAndMarksThem) {
  ScopedLogCapture log;
  Bench f({1, 0, 0.5f});  // on the face x = 1 of plate A's box: counts as inside for the bench
  f.world.Tick(1.0f / 60);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             " == Bench == ",
                             "PlateA Is Inside True",
                             "PlateB Is Inside False",
                             "Line Line Intersection: (2, 0, 0.5)",
                             "Line Line Intersection: (0, 0, 0)",
                             "Is Inside: True",
                             "Is Inside: False",
                         }));
  auto markers = f.benchNode->Children();
  ASSERT_EQ(markers.size(), 2u);
  for (SceneNode* m : markers) EXPECT_EQ(m->Name(), "PointArchon");
  // Placed in the world where the lines cross (or at the origin), turned as the fold line.
  Vec3 p0 = markers[0]->Position(), p1 = markers[1]->Position();
  EXPECT_NEAR(p0.x, 2, 1e-5f);
  EXPECT_NEAR(p0.z, 0.5f, 1e-5f);
  EXPECT_NEAR(glm::length(p1), 0, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(markers[0]->Rotation(), f.lineCoplanar->Rotation())), 1, 1e-6f);
  EXPECT_NEAR(std::abs(glm::dot(markers[1]->Rotation(), f.lineSkew->Rotation())), 1, 1e-6f);

  // Rays for the editing tools: reverse of each line's right from the bench, reverse of
  // each line's up from the line.
  auto& rays = f.bench->DiagnosticRays();
  EXPECT_NEAR(rays[0].Direction.x, -1, 1e-5f);
  EXPECT_NEAR(rays[1].Origin.x, 2, 1e-5f);
  EXPECT_NEAR(rays[1].Direction.z, 1, 1e-5f);
  EXPECT_NEAR(rays[3].Origin.y, 1, 1e-5f);
}

TEST(AttachmentBench, UnsetFieldsAreSkipped) {
  ScopedLogCapture log;
  World world;
  SceneNode* n = world.CreateNode("Empty");
  auto* bench = n->AddComponent<AttachmentTest>();
  bench->FoldPlateBoxs.emplace_back(nullptr);
  world.Tick(1.0f / 60);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{" == Empty == "});
  EXPECT_EQ(n->ChildCount(), 0u);
}

}  // namespace
}  // namespace crease
