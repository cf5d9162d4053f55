/*
 * Builds or loads a puzzle in its own world, turns plate names into taps at screen points and
 * keeps a log of the signals that follow. Names resolve to nodes below "Puzzle", and a tap goes
 * from the collider's centre through the main camera into the input queue, then runs one frame.
 * The expected order is Load or Build, a first tick, then WatchAll if signals are to be recorded.
 * Later calls share the one world and the one record.
 */
#include "fold_puzzle_fixture.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_file.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

// n is lowered only on a match, because the label is compared first: with n = 1 the first match is
// passed over and the second one returned. Labels must match in full.
uint64_t SignalRecord::FrameOf(std::string_view what, size_t n) const {
  for (auto& e : entries)
    if (e.what == what && n-- == 0) return e.frame;
  return 0;
}

size_t SignalRecord::Count(std::string_view what) const {
  size_t c = 0;
  for (auto& e : entries) c += e.what == what;
  return c;
}

// The filter may match anywhere in a label, so "OnFold" also picks up OnFolding and OnFolded. An
// empty filter is found in every string and keeps all entries.
std::vector<std::string> SignalRecord::Sequence(std::string_view filter) const {
  std::vector<std::string> out;
  for (auto& e : entries)
    if (e.what.find(filter) != std::string::npos) out.push_back(e.what);
  return out;
}

FoldPuzzle::FoldPuzzle() : resources(std::make_unique<Resources>(CREASE_CONTENT_DIR)) {
  world.GetInput().SetScreenSize(1080, 1920);
}

// A document that cannot be loaded only gives false, while one that fails to instantiate also
// fails the test with the loader's error text.
bool FoldPuzzle::Load(const std::string& sceneName) {
  auto doc = resources->LoadJson("Scenes/" + sceneName);
  if (!doc) return false;
  SceneLoadResult r = SceneFile::Instantiate(world, resources.get(), *doc, sceneName, world.CreateScene(sceneName));
  EXPECT_TRUE(r.ok) << r.ErrorText();
  return r.ok;
}

// Plates are created first and linked afterwards, all within one load.
void FoldPuzzle::Build(const std::vector<PlateSetup>& plates, Vec3 groupScale, const std::vector<OrderRows>& orders) {
  world.CreateScene("Built");
  world.BeginLoad();
  SceneNode* cam = world.CreateNode("Main Camera");
  // The camera stands 10 above the plates and is pitched to look straight down on them.
  cam->SetLocalPosition({0, 10, 0});
  cam->SetLocalEuler({90, 0, 0});
  cam->AddComponent<Camera>();
  SceneNode* group = world.CreateNode("Puzzle");
  group->SetLocalScale(groupScale);
  group->AddComponent<FoldPlateGroupController>();
  std::vector<std::pair<FoldPlateController*, const PlateSetup*>> made;
  for (const PlateSetup& plan : plates) {
    SceneNode* under = group;
    // Plates that name the same parent share one node. It carries no plate itself, so the plates
    // below it are grandchildren of the group.
    if (!plan.parent.empty()) {
      under = group->FindChild(plan.parent);
      if (!under) under = group->CreateChild(plan.parent);
    }
    SceneNode* node = under->CreateChild(plan.name);
    node->SetLocalPosition(plan.position);
    node->SetLocalEuler({0, plan.yaw, 0});
    node->SetLocalScale(plan.scale);
    auto* plate = node->AddComponent<FoldPlateController>();
    SceneNode* body = node->CreateChild("Body");
    auto* mesh = body->AddComponent<MeshFilter>();
    // The body spans local x from -1 to 0 with the hinge at 0. A plate at x = 1 with a yaw of 180
    // therefore covers x from 1 to 2.
    mesh->Center = {-0.5f, 0, 0};
    mesh->Size = {1, 0, 1};
    body->AddComponent<MeshRenderer>();
    auto* box = body->AddComponent<BoxCollider>();
    box->Center = {-0.5f, 0, 0};
    // The mesh is flat, but the box gets a little height so that the pointer's ray meets a solid
    // shape.
    box->Size = {1, 0.02f, 1};
    body->AddComponent<PointerDownRaycastTrigger>();
    if (plan.foldLine) {
      SceneNode* line = node->CreateChild("FoldLine");
      line->SetLocalEuler({-90, 0, 0});
      auto* lineMesh = line->AddComponent<MeshFilter>();
      lineMesh->Shape = MeshShape::Box;
      lineMesh->Size = {0.04f, 1, 1};
      line->AddComponent<MeshRenderer>();
      line->AddComponent<FoldLineBehaviour>()->SourceFoldPlate = plate;
    }
    // The stored pointer refers into the caller's list, which outlives this call.
    made.emplace_back(plate, &plan);
  }
  // Locks wait for a second pass because a plate may name one that comes later in the list. A
  // plate under a parent must be named by its path, such as "Stand/G".
  for (auto& [plate, plan] : made)
    for (const std::string& l : plan->locking) plate->LockingPlates.emplace_back(Plate(l));
  for (const OrderRows& rows : orders) {
    auto* order = group->AddComponent<OrderWinFoldPlate>();
    // Rows keep the caller's order, which matters: the check for a win starts from the number in
    // the last row.
    for (auto& [name, number] : rows) order->ListOrderWin.push_back({Plate(name), number});
  }
  world.EndLoad({cam, group});
}

FoldPlateGroupController* FoldPuzzle::Group() const {
  return world.FindComponent<FoldPlateGroupController>();
}

FoldPlateController* FoldPuzzle::Plate(std::string_view name) const {
  SceneNode* n = world.Find("Puzzle/" + std::string(name));
  return n ? n->GetComponent<FoldPlateController>() : nullptr;
}

FoldLineBehaviour* FoldPuzzle::Line(std::string_view plate) const {
  SceneNode* n = world.Find("Puzzle/" + std::string(plate));
  return n ? n->GetComponentInChildren<FoldLineBehaviour>() : nullptr;
}

SceneNode* FoldPuzzle::Body(std::string_view plate) const {
  FoldPlateController* p = Plate(plate);
  return p ? p->BodyTransform.Get() : nullptr;
}

// Aims at the collider because the node's origin lies on the hinge, at the body's edge. The point
// is worked out anew on each call, so it follows a body that has turned over.
Vec2 FoldPuzzle::ScreenPointOf(std::string_view plate) const {
  SceneNode* n = world.Find("Puzzle/" + std::string(plate));
  EXPECT_NE(n, nullptr) << plate;
  if (!n) return {0, 0};
  auto colliders = n->GetComponentsInChildren<Collider>(true);
  Vec3 centre = colliders.empty() ? n->Position() : colliders.front()->WorldCenter();
  // The camera lookup wants a world it may change, while this method is const.
  Camera* cam = Camera::Main(const_cast<World&>(world));
  EXPECT_NE(cam, nullptr);
  Vec3 s = cam->WorldToScreenPoint(centre);
  return {s.x, s.y};
}

void FoldPuzzle::Tap(std::string_view plate) { TapAt(ScreenPointOf(plate)); }

// Press and release are queued together and the tick reads them in one frame, so the frame number
// after this call is that of the tap.
void FoldPuzzle::TapAt(Vec2 p) {
  world.GetInput().QueuePointerDown(p);
  world.GetInput().QueuePointerUp(p);
  Tick();
}

// Only direct children of the group are watched, so a plate under a plain node leaves no entries.
// A second call would record each signal twice.
void FoldPuzzle::WatchAll() {
  FoldPlateGroupController* g = Group();
  ASSERT_NE(g, nullptr);
  // The frame is read when a signal arrives. Each listener holds its own copy of this helper,
  // since the local one is gone after the return, and the captured pointer ties the listeners to
  // this object's address.
  auto stamp = [this](std::string what) { record.entries.push_back({world.FrameCount(), std::move(what)}); };
  std::string gname = g->Node()->Name();
  g->OnCallbackWin.AddListener([stamp, gname](bool r) { stamp(gname + ".OnCallbackWin(" + (r ? "true" : "false") + ")"); });
  g->OnCallbackFirstTap.AddListener([stamp, gname] { stamp(gname + ".OnCallbackFirstTap"); });
  for (SceneNode* child : g->Node()->Children()) {
    auto* p = child->GetComponent<FoldPlateController>();
    if (!p) continue;
    std::string n = child->Name();
    p->OnFold.AddListener([stamp, n] { stamp(n + ".OnFold"); });
    p->OnUnfold.AddListener([stamp, n] { stamp(n + ".OnUnfold"); });
    p->OnFolding.AddListener([stamp, n] { stamp(n + ".OnFolding"); });
    p->OnUnfolding.AddListener([stamp, n] { stamp(n + ".OnUnfolding"); });
    p->OnFolded.AddListener([stamp, n] { stamp(n + ".OnFolded"); });
    p->OnUnfolded.AddListener([stamp, n] { stamp(n + ".OnUnfolded"); });
    p->OnLockByLockingPlates.AddListener(
        [stamp, n](bool locked) { stamp(n + ".OnLockByLockingPlates(" + (locked ? "true" : "false") + ")"); });
  }
}

}  // namespace crease
