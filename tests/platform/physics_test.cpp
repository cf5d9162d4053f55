/*
 * Checks screen-to-world rays and ray casts against box and polygon colliders, in small worlds
 * built in code. A shared fixture puts a camera 10 units above the origin, looking down, and sets
 * a 1080 by 1920 screen; tests then add colliders and cast vertical rays at them. Because the rays
 * run along y, the expected distances can be worked out by hand from heights and box sizes.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

struct Fixture {
  World w;
  Camera* cam;
  Fixture() {
    SceneNode* c = w.CreateNode("Main Camera");
    c->SetLocalPosition({0, 10, 0});
    c->SetLocalEuler({90, 0, 0});  // looking down
    cam = c->AddComponent<Camera>();
    w.GetInput().SetScreenSize(1080, 1920);
  }
  BoxCollider* Box(const char* name, Vec3 pos, Vec3 size = {1, 0.1f, 1}) {
    SceneNode* n = w.CreateNode(name);
    n->SetLocalPosition(pos);
    auto* b = n->AddComponent<BoxCollider>();
    b->Size = size;
    return b;
  }
};

TEST(Camera, ScreenCentreRayGoesStraightDownAndProjectsBack) {
  Fixture f;
  Ray r = f.cam->ScreenPointToRay({540, 960});
  EXPECT_NEAR(r.direction.y, -1.0f, 1e-5f);
  Vec3 p = f.cam->WorldToScreenPoint({1, 0, 2});
  Ray back = f.cam->ScreenPointToRay({p.x, p.y});
  // Steps along the ray until y is 0, the plane the projected point lay on, so the round trip must
  // end at (1, 0, 2).
  Vec3 hit = back.At((back.origin.y - 0) / -back.direction.y);
  EXPECT_NEAR(hit.x, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.z, 2.0f, 1e-4f);
  EXPECT_NEAR(p.z, 10.0f, 1e-4f);
  // Screen y grows upwards and world +z is up on the screen for a camera looking down.
  EXPECT_GT(p.y, 960.0f);
  EXPECT_GT(p.x, 540.0f);
}

TEST(Physics, RaycastReturnsNearestEnabledColliderOfActiveNode) {
  Fixture f;
  auto* low = f.Box("low", {0, 0, 0});
  auto* high = f.Box("high", {0, 1, 0});
  Ray down{{0, 10, 0}, {0, -1, 0}};
  auto hit = Physics::Raycast(f.w, down, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, high);
  // The box is 0.1 thick and centred at y = 1, so its top is at 1.05 and the ray from y = 10
  // travels 8.95.
  EXPECT_NEAR(hit->distance, 8.95f, 1e-4f);
  high->SetEnabled(false);
  EXPECT_EQ(Physics::Raycast(f.w, down, 100)->collider, low);
  low->Node()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(f.w, down, 100));
  low->Node()->SetActive(true);
  EXPECT_FALSE(Physics::Raycast(f.w, down, 5));  // beyond the maximum distance
}

TEST(Physics, ScaledAndRotatedBoxesHitInWorldUnits) {
  Fixture f;
  auto* b = f.Box("b", {3, 0, 0}, {1, 1, 1});
  b->Node()->SetLocalScale({4, 2, 1});
  b->Node()->SetLocalEuler({0, 90, 0});  // its x now lies along world z
  // Scaled to 4 and turned, the box reaches 2 either side of z = 0, so z 1.9 hits and z 2.1
  // misses.
  Ray along{{3, 10, 1.9f}, {0, -1, 0}};
  auto hit = Physics::Raycast(f.w, along, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);  // top at y = 1 (height 2 after scale)
  Ray beside{{3, 10, 2.1f}, {0, -1, 0}};
  EXPECT_FALSE(Physics::Raycast(f.w, beside, 100));
}

TEST(Physics, MeshColliderHitsItsPolygonOnly) {
  Fixture f;
  SceneNode* n = f.w.CreateNode("tri");
  auto* mf = n->AddComponent<MeshFilter>();
  mf->Shape = MeshShape::Polygon;
  mf->Points = {{0, 0}, {2, 0}, {0, 2}};
  mf->MarkChanged();
  n->AddComponent<MeshCollider>();
  EXPECT_TRUE(Physics::Raycast(f.w, {{0.5f, 5, 0.5f}, {0, -1, 0}}, 100));
  // The triangle's slanted edge is x + z = 2. This point sums to 3, outside the shape though
  // inside its bounding square.
  EXPECT_FALSE(Physics::Raycast(f.w, {{1.5f, 5, 1.5f}, {0, -1, 0}}, 100));
  // Both faces answer.
  EXPECT_TRUE(Physics::Raycast(f.w, {{0.5f, -5, 0.5f}, {0, 1, 0}}, 100));
}

}  // namespace
}  // namespace crease
