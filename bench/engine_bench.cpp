// One frame of the engine: 1,000 nodes with a per-frame component each, and 1,000 tweens
// turning those nodes, the way a busy level screen looks.
#include <benchmark/benchmark.h>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {
namespace {

// Times two engine costs: a world tick with many components and tweens, and a position read at the
// bottom of a node chain whose top has just turned. Each benchmark builds its own world before its
// timed loop.
class Spinner : public Component {
  CREASE_COMPONENT(Spinner)
 public:
  float angle = 0;

 protected:
  void OnFrame() override { angle += GetWorld().DeltaTime(); }
};

void BM_FrameWith1000NodesAnd1000Tweens(benchmark::State& state) {
  World w;
  SceneNode* root = w.CreateNode("Root");
  std::vector<SceneNode*> nodes;
  for (int i = 0; i < 1000; ++i) {
    SceneNode* n = root->CreateChild("n" + std::to_string(i));
    n->AddComponent<Spinner>();
    nodes.push_back(n);
  }
  auto restart = [&] {
    // At 1/60 s a tick, 1000 s spans 60,000 frames.
    for (SceneNode* n : nodes) w.Tweens().LocalRotateBy(n, {0, 0, -180}, 1000.0f).SetEase(Ease::OutQuint);
  };
  restart();
  // Keeps first-tick work out of the timing.
  w.Tick(1 / 60.f);
  for (auto _ : state) {
    w.Tick(1 / 60.f);
    benchmark::DoNotOptimize(nodes.back()->LocalRotation());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWith1000NodesAnd1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_WorldMatrixOfDeepChain(benchmark::State& state) {
  World w;
  SceneNode* n = w.CreateNode("Root");
  // Each child becomes the next parent: nine levels counting Root.
  for (int i = 0; i < 8; ++i) n = n->CreateChild("c");
  SceneNode* top = n->Root();
  float a = 0;
  for (auto _ : state) {
    // A new angle before each read keeps an earlier result from being reusable.
    top->SetLocalEuler({0, a += 0.1f, 0});
    benchmark::DoNotOptimize(n->Position());
  }
}
BENCHMARK(BM_WorldMatrixOfDeepChain);

}  // namespace
}  // namespace crease
