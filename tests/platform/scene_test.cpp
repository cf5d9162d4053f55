/*
 * Builds a small World in each test, drives it by hand and checks what comes out: poses, lookups,
 * or the order in which hooks ran. The transform tests read results straight after the setters,
 * while the lifecycle tests advance time with Tick, because first-frame calls, frame calls and
 * deferred destruction happen there. Recorder components write their hooks into a journal owned by
 * the test, and comparing that journal with a full expected list catches missing, extra and
 * misplaced calls alike. A hook that runs before the test has attached the journal leaves no
 * entry, so the moment of attachment is part of what a test says.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// Compares component by component with non-fatal checks, so one failure still reports the other
// axes. The default tolerance absorbs the rounding that rotations leave behind.
void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Records its lifecycle calls into a shared journal.
class Recorder : public Component {
  CREASE_COMPONENT(Recorder)
 public:
  // Borrowed from the test, and null until the test assigns it. Note drops calls made before then,
  // which is why "create" and "enable" are missing from some expected lists.
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  // Entries read tag, colon, hook: tag "c" in OnFrame gives "c:frame".
  void Note(const std::string& what) {
    if (journal) journal->push_back(tag + ":" + what);
  }

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Adds one Recorder from inside its own OnFrame, so the world gains a component while it is
// running a frame. The spawned flag keeps later frames from adding another.
class Spawner : public Component {
  CREASE_COMPONENT(Spawner)
 public:
  std::vector<std::string>* journal = nullptr;

 protected:
  void OnFrame() override {
    if (spawned) return;
    spawned = true;
    // The new component's creation and enabling run inside this call, before the journal is set
    // below, so neither is recorded.
    auto* r = Node()->AddComponent<Recorder>();
    r->journal = journal;
    r->tag = "late";
  }
  bool spawned = false;
};

TEST(SceneTransform, LocalRotateComposesInOwnFrame) {
  World w;
  SceneNode* n = w.CreateNode("n");
  n->SetLocalEuler({0, 90, 0});
  n->Rotate({0, 0, 90});  // about its own forward, which points along world right
  // The roll takes up to the node's own left, and the 90 degree yaw has already turned that left
  // to world forward. Had the roll been about the world's forward axis, up would end at world left
  // instead.
  ExpectVecNear(n->Up(), Axis::Forward);
  ExpectVecNear(n->Forward(), Axis::Right);
}

TEST(SceneTransform, RotateAroundWorldPointMovesAndTurns) {
  World w;
  SceneNode* n = w.CreateNode("n");
  n->SetPosition({2, 0, 0});
  n->RotateAround({1, 0, 0}, Axis::Up, 90);
  // The offset from the pivot is (1, 0, 0). A quarter turn about up makes it (0, 0, -1), and
  // adding the pivot back gives (1, 0, -1).
  ExpectVecNear(n->Position(), {1, 0, -1});
  ExpectVecNear(n->Forward(), Axis::Right);
  n->RotateAround({1, 0, 0}, Axis::Up, -90);
  ExpectVecNear(n->Position(), {2, 0, 0});
  // An exact comparison, without tolerance: after turning there and back, the angle to the
  // identity must come out as zero.
  EXPECT_EQ(QuatAngleBetween(n->Rotation(), Quat(1, 0, 0, 0)), 0.0f);
}

TEST(SceneTransform, ChildPoseFollowsScaledRotatedParent) {
  World w;
  SceneNode* p = w.CreateNode("p");
  p->SetLocalPosition({1, 2, 3});
  p->SetLocalEuler({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  SceneNode* c = p->CreateChild("c");
  c->SetLocalPosition({0, 0, 1});
  // Scale first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0),
  // and adding (1, 2, 3) gives (3, 2, 3).
  ExpectVecNear(c->Position(), {3, 2, 3});
  ExpectVecNear(p->InverseTransformPoint(c->Position()), {0, 0, 1});
  ExpectVecNear(c->LossyScale(), {2, 2, 2});
  // A direction is turned but keeps its length; a vector, on the next line, also takes the
  // parent's scale of 2.
  ExpectVecNear(p->TransformDirection(Axis::Forward), Axis::Right);
  ExpectVecNear(p->TransformVector(Axis::Forward), 2.0f * Axis::Right);
}

struct ReparentCase {
  // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
  // no spaces or punctuation.
  const char* name;
  Vec3 parentScale;
  Vec3 parentEuler;
  Vec3 childWorldPos;
};

class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepingWorldPoseLeavesWorldPlacementUnchanged) {
  const auto& tc = GetParam();
  World w;
  SceneNode* a = w.CreateNode("a");
  SceneNode* b = w.CreateNode("b");
  b->SetLocalPosition({5, -1, 2});
  b->SetLocalEuler(tc.parentEuler);
  b->SetLocalScale(tc.parentScale);
  SceneNode* c = a->CreateChild("c");
  c->SetPosition(tc.childWorldPos);
  c->SetLocalEuler({0, 0, 30});
  c->SetLocalScale({1, 1, 0.5f});
  // The world pose is captured while c still hangs under the unscaled node a, before the move that
  // must preserve it.
  Vec3 pos = c->Position();
  Quat rot = c->Rotation();
  Vec3 scale = c->LossyScale();
  c->SetParent(b, true);
  EXPECT_EQ(c->Parent(), b);
  ExpectVecNear(c->Position(), pos);
  EXPECT_LT(QuatAngleBetween(c->Rotation(), rot), 1e-2f);
  // In the uniform case the parent's scale is 2, so the child's local scale has to become (0.5,
  // 0.5, 0.25) for the world scale to stay (1, 1, 0.5).
  ExpectVecNear(c->LossyScale(), scale);
  // Not keeping it keeps the local values instead.
  Vec3 local = c->LocalPosition();
  // The local position was read under b, so the same numbers now apply relative to a, and the
  // world position is free to change.
  c->SetParent(a, false);
  ExpectVecNear(c->LocalPosition(), local);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reparent,
                         ::testing::Values(ReparentCase{"uniform", {2, 2, 2}, {0, 45, 0}, {1, 2, 3}},
                                           ReparentCase{"nonUniform", {3, 1, 0.25f}, {0, 0, 0}, {-2, 0.5f, 4}},
                                           ReparentCase{"nonUniformTurnedAboutY", {3, 1, 0.5f}, {0, 90, 0}, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneTransform, FixedThicknessSurvivesScaledParents) {
  // Detach keeping the world pose, set the thickness, attach again: the world thickness is
  // what was set, whatever the parents' scale.
  World w;
  SceneNode* root = w.CreateNode("root");
  root->SetLocalScale({4, 4, 4});
  SceneNode* mid = root->CreateChild("mid");
  mid->SetLocalScale({1, 1, 0.5f});
  SceneNode* line = mid->CreateChild("line");
  line->SetParent(nullptr, true);
  // Without a parent, local scale equals world scale, here (4, 4, 2). That makes it possible to
  // write a world thickness directly into z.
  Vec3 s = line->LocalScale();
  line->SetLocalScale({s.x, s.y, 0.0015f});
  line->SetParent(mid, true);
  // Re-attaching divides by the parents' combined z scale of 4 * 0.5 = 2, so the local value
  // becomes 0.00075. The tolerance is far below the default because 1e-4 would be a large part of
  // so small a thickness.
  EXPECT_NEAR(line->LossyScale().z, 0.0015f, 1e-7f);
}

TEST(SceneHierarchy, FindsByPathAndDeepName) {
  World w;
  SceneNode* r = w.CreateNode("Root");
  SceneNode* a = r->CreateChild("A");
  SceneNode* b = a->CreateChild("B C");
  // A second node of the same name makes the search by bare name ambiguous, so its visiting order
  // can be checked.
  r->CreateChild("D")->CreateChild("B C");
  EXPECT_EQ(w.Find("Root/A/B C"), b);
  EXPECT_EQ(w.Find("//B C"), b);  // depth first: A's subtree before D's
  EXPECT_EQ(w.Find("Root/X"), nullptr);
  EXPECT_EQ(b->Path(), "Root/A/B C");
  // A search from a node starts at its children, so the path leaves out the node's own name.
  EXPECT_EQ(r->Find("A/B C"), b);
}

TEST(SceneLifecycle, CallsRunInTheWrittenOrder) {
  std::vector<std::string> j;
  World w;
  SceneNode* n = w.CreateNode("n");
  auto* c = n->AddComponent<Recorder>();
  c->journal = &j;  // set after creation: creation ran before the journal existed
  c->tag = "c";
  w.Tick(0.1f);
  w.Tick(0.1f);
  n->SetActive(false);
  w.Tick(0.1f);
  n->SetActive(true);
  w.Destroy(n);
  w.Tick(0.1f);
  // Deactivating and activating take effect at once, and the tick between them adds nothing.
  // "first" does not return after the second enable. Destroy waits for the end of the frame, so
  // the last tick still gives one "frame" before "disable" and "destroy".
  std::vector<std::string> expected{"c:first", "c:frame", "c:frame", "c:disable", "c:enable", "c:frame", "c:disable", "c:destroy"};
  EXPECT_EQ(j, expected);
}

TEST(SceneLifecycle, InactiveNodeDefersCreationUntilActivated) {
  std::vector<std::string> j;
  World w;
  SceneNode* n = w.CreateNode("n");
  n->SetActive(false);
  w.BeginLoad();
  auto* c = n->AddComponent<Recorder>();
  c->journal = &j;
  c->tag = "c";
  // Ending the load runs no hook on a node that is still inactive; the empty journal after the
  // tick shows it.
  w.EndLoad({n});
  w.Tick(0.1f);
  EXPECT_TRUE(j.empty());
  n->SetActive(true);
  w.Tick(0.1f);
  // Here "create" and "enable" are recorded, because creation waited until after the journal was
  // attached.
  std::vector<std::string> expected{"c:create", "c:enable", "c:first", "c:frame"};
  EXPECT_EQ(j, expected);
}

TEST(SceneLifecycle, DestroyIsDeferredAndRefsReadAbsentAfterwards) {
  World w;
  SceneNode* n = w.CreateNode("n");
  SceneNode* child = n->CreateChild("child");
  auto* c = child->AddComponent<Recorder>();
  Ref<Recorder> ref(c);
  Ref<SceneNode> nodeRef(child);
  // Destroying the parent takes the subtree along, so the references to the child and its
  // component must go dead too.
  w.Destroy(n);
  EXPECT_TRUE(ref.IsAlive());  // still there until the end of the frame
  w.Tick(0.1f);
  EXPECT_FALSE(ref.IsAlive());
  EXPECT_FALSE(nodeRef.IsAlive());
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(SceneLifecycle, ComponentsAddedDuringAFrameStartNextFrame) {
  std::vector<std::string> j;
  World w;
  auto* s = w.CreateNode("n")->AddComponent<Spawner>();
  s->journal = &j;
  w.Tick(0.1f);
  // The Recorder was added during this tick, yet it gets neither its first-frame call nor a frame
  // call until the next one.
  EXPECT_TRUE(j.empty());
  w.Tick(0.1f);
  std::vector<std::string> expected{"late:first", "late:frame"};
  EXPECT_EQ(j, expected);
}

TEST(SceneLifecycle, KeptNodesSurviveSceneUnload) {
  World w;
  Scene* s = w.CreateScene("one");
  SceneNode* keep = w.CreateNode("Keep", s);
  SceneNode* gone = w.CreateNode("Gone", s);
  Ref<SceneNode> keepRef(keep), goneRef(gone);
  // Must come before the unload, which destroys the scene's other nodes at once: the references
  // are checked without a tick in between.
  w.KeepAcrossLoads(keep);
  w.UnloadScene(s);
  EXPECT_TRUE(keepRef.IsAlive());
  EXPECT_FALSE(goneRef.IsAlive());
  EXPECT_EQ(w.Find("Keep"), keep);
}

// Starts a routine from its disable or destroy hook; the routine would touch the component a
// frame later.
class HookRoutineStarter : public Component {
  CREASE_COMPONENT(HookRoutineStarter)
 public:
  bool FromDisable = false;
  // Shared with the test, so the count can still be read after the component and its world are
  // gone.
  std::shared_ptr<int> Resumed = std::make_shared<int>(0);

 protected:
  void OnDisable() override {
    if (FromDisable) StartRoutine(TouchLater(Resumed));
  }
  void OnDestroy() override {
    if (!FromDisable) StartRoutine(TouchLater(Resumed));
  }

 private:
  // The counter is taken by value, so the suspended routine holds its own share of it. It is
  // raised before the member is touched, which lets the test notice a resumption even without a
  // sanitizer.
  Routine TouchLater(std::shared_ptr<int> resumed) {
    co_await WaitFrame();
    ++*resumed;
    _touched = true;  // on a freed component this is the fault the sanitizers report
  }
  bool _touched = false;
};

// However a component stops, a routine its own OnDisable or OnDestroy starts ends with it.
TEST(SceneLifecycle, RoutineStartedInADisableOrDestroyHookEndsWithTheComponent) {
  enum class How { DestroyNode, DestroyComponent, DestroyParent, UnloadScene, Deactivate };
  struct Case {
    const char* what;
    How how;
    bool fromDisable;
  };
  const Case cases[] = {
      {"node destroyed, OnDisable", How::DestroyNode, true},
      {"node destroyed, OnDestroy", How::DestroyNode, false},
      {"component destroyed, OnDisable", How::DestroyComponent, true},
      {"component destroyed, OnDestroy", How::DestroyComponent, false},
      {"parent destroyed, OnDestroy", How::DestroyParent, false},
      {"scene unloaded, OnDestroy", How::UnloadScene, false},
      {"node deactivated, OnDisable", How::Deactivate, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the inner block so that the check below also covers whatever happens while
    // the world is torn down.
    std::shared_ptr<int> resumed;
    {
      World w;
      Scene* scene = w.CreateScene("s");
      SceneNode* parent = w.CreateNode("parent", scene);
      SceneNode* n = parent->CreateChild("n");
      auto* starter = n->AddComponent<HookRoutineStarter>();
      starter->FromDisable = c.fromDisable;
      resumed = starter->Resumed;
      w.Tick(0.1f);
      switch (c.how) {
        case How::DestroyNode: w.Destroy(n); break;
        case How::DestroyComponent: w.Destroy(starter); break;
        case How::DestroyParent: w.Destroy(parent); break;
        case How::UnloadScene: w.UnloadScene(scene); break;
        case How::Deactivate: n->SetActive(false); break;
      }
      // The routine waits one frame, so three ticks give it ample chance to resume if it was left
      // running.
      for (int f = 0; f < 3; ++f) w.Tick(0.1f);
    }
    EXPECT_EQ(*resumed, 0);
  }
}

TEST(SceneComponents, LookupsAboveAndBelowHonourActivity) {
  World w;
  SceneNode* r = w.CreateNode("r");
  auto* top = r->AddComponent<Recorder>();
  SceneNode* mid = r->CreateChild("mid");
  SceneNode* leaf = mid->CreateChild("leaf");
  auto* low = leaf->AddComponent<Recorder>();
  // The upward search begins at the node itself, so leaf finds its own component before reaching
  // r.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), low);
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), top);
  EXPECT_EQ(r->GetComponentsInChildren<Recorder>().size(), 2u);
  leaf->SetActive(false);
  EXPECT_EQ(r->GetComponentsInChildren<Recorder>().size(), 1u);
  // Passing true includes components on inactive nodes, which the plain call on the line above
  // leaves out.
  EXPECT_EQ(r->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), low);
}

TEST(WorldInvoke, DelayedCallsRunAfterTheirDelayAndDropWithOwner) {
  World w;
  auto* owner = w.CreateNode("o")->AddComponent<Recorder>();
  int ran = 0, ownedRan = 0;
  w.Invoke(0.0, [&] { ++ran; });
  w.Invoke(0.5, [&] { ++ownedRan; }, owner);
  w.Tick(0.25f);
  EXPECT_EQ(ran, 1);
  w.Destroy(owner->Node());
  // Carries out the pending destruction without a tick, so the owner is gone while its call, due
  // at 0.5, is still waiting at 0.25.
  w.FlushDestroyed();
  // Four more frames bring the time to 1.25, well past the due time, so a call that had not been
  // dropped would have run.
  w.RunFrames(4, 0.25f);
  EXPECT_EQ(ownedRan, 0);
}

}  // namespace
}  // namespace crease
