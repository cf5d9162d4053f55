// The frame's hot paths keep their working storage and remember component type checks; these
// pin down what that must not change: which systems run in the frame they are added or
// removed in, which components wait for their first frame and in what order, and what a
// component lookup answers for bases, derived types and several bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

TEST(WorldSystems, RemovedDuringThePhaseStillRunsThatFrameAndAddedRunsFromTheNext) {
  World w;
  std::vector<std::string> ran;
  uint64_t second = 0;
  bool changed = false;
  w.AddSystem([&] {
    ran.push_back("first");
    if (changed) return;
    changed = true;
    w.RemoveSystem(second);
    w.AddSystem([&] { ran.push_back("added"); });
  });
  second = w.AddSystem([&] { ran.push_back("second"); });

  w.Tick(1 / 60.f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  ran.clear();
  w.Tick(1 / 60.f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
  ran.clear();
  for (int i = 0; i < 3; ++i) w.Tick(1 / 60.f);
  EXPECT_EQ(ran.size(), 6u) << "the list stays the same frame after frame";
}

std::vector<std::string>* gJournal = nullptr;

class FirstFrameNote : public Component {
  CREASE_COMPONENT(FirstFrameNote)
 public:
  std::string Tag;
  bool SpawnOnFirstFrame = false;

 protected:
  void OnFirstFrame() override {
    gJournal->push_back(Tag);
    if (SpawnOnFirstFrame) Node()->AddComponent<FirstFrameNote>()->Tag = Tag + "+spawned";
  }
};

TEST(WorldFirstFrame, InactiveComponentsWaitAcrossFramesAndStartOnceInOrder) {
  std::vector<std::string> journal;
  gJournal = &journal;
  World w;
  SceneNode* hidden = w.CreateNode("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<FirstFrameNote>()->Tag = "hidden";
  SceneNode* shown = w.CreateNode("Shown");
  auto* spawner = shown->AddComponent<FirstFrameNote>();
  spawner->Tag = "shown";
  spawner->SpawnOnFirstFrame = true;

  w.Tick(1 / 60.f);
  EXPECT_EQ(journal, (std::vector<std::string>{"shown"}));
  for (int i = 0; i < 5; ++i) w.Tick(1 / 60.f);
  EXPECT_EQ(journal, (std::vector<std::string>{"shown", "shown+spawned"}))
      << "a component added in a first-frame call starts in the next frame, the hidden one waits";

  hidden->SetActive(true);
  for (int i = 0; i < 3; ++i) w.Tick(1 / 60.f);
  EXPECT_EQ(journal, (std::vector<std::string>{"shown", "shown+spawned", "hidden"}));
  gJournal = nullptr;
}

class Tagged {
 public:
  virtual ~Tagged() = default;
  int tag = 7;
};
class BaseThing : public Component {
  CREASE_COMPONENT(BaseThing)
};
// Component is not its first base: the lookup must adjust the pointer as a cast would.
class DerivedThing : public Tagged, public BaseThing {
  CREASE_COMPONENT(DerivedThing)
};
class OtherThing : public Component {
  CREASE_COMPONENT(OtherThing)
};

TEST(ComponentLookup, AnswersAsACastWouldForBasesDerivedTypesAndSeveralBases) {
  World w;
  SceneNode* a = w.CreateNode("A");
  a->AddComponent<OtherThing>();
  auto* derived = a->AddComponent<DerivedThing>();
  SceneNode* b = w.CreateNode("B");
  auto* base = b->AddComponent<BaseThing>();
  // Asked twice each: the first answer is cast, the second remembered.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a->GetComponent<DerivedThing>(), derived);
    EXPECT_EQ(a->GetComponent<BaseThing>(), static_cast<BaseThing*>(derived));
    EXPECT_EQ(a->GetComponent<DerivedThing>()->tag, 7);
    EXPECT_EQ(b->GetComponent<BaseThing>(), base);
    EXPECT_EQ(b->GetComponent<DerivedThing>(), nullptr) << "a base is not its derived type";
    EXPECT_EQ(b->GetComponent<OtherThing>(), nullptr);
    EXPECT_EQ(a->GetComponents<Component>().size(), 2u);
  }
}

}  // namespace
}  // namespace crease
