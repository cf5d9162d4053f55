// Tween service throughput: per-frame update of many float tweens, starting tweens, and the
// heap allocations of a start-to-finish cycle once the pools are warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {
namespace {

constexpr float kDt = 1 / 60.f;

void StartFloatTweens(TweenService& tweens, std::vector<float>& values) {
  for (float& v : values) {
    float* p = &v;
    tweens.To([p] { return *p; }, [p](float x) { *p = x; }, 1, 2).SetLoops(-1, LoopType::Yoyo);
  }
}

void BM_UpdateFloatTweens(benchmark::State& state) {
  TweenService tweens;
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  StartFloatTweens(tweens, values);
  tweens.Update(kDt);  // the frame they started in
  for (auto _ : state) {
    tweens.Update(kDt);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_StartFloatTweens(benchmark::State& state) {
  TweenService tweens;
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  // Warm the pools once.
  StartFloatTweens(tweens, values);
  tweens.KillAll();
  tweens.Update(kDt);
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    StartFloatTweens(tweens, values);
    allocs += bench::Allocations() - before;
    state.PauseTiming();
    tweens.KillAll();
    tweens.Update(kDt);  // releases the killed tweens to the pool
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["allocs_per_start"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartFloatTweens)->Arg(64000)->Unit(benchmark::kMicrosecond);

// One tween started, played to its end and released, with warm pools; reports the heap
// allocations per cycle (expected 0).
template <class Start>
void StartFinishCycle(benchmark::State& state, Start start) {
  World world;
  SceneNode* node = world.CreateNode("n");
  TweenService tweens;  // driven here, apart from the world's frame clock
  tweens.SetNodeAccess(SceneNode::TweenAccess());
  int completions = 0;
  for (int i = 0; i < 64; ++i) {
    start(tweens, node).OnComplete([&completions] { ++completions; });
    for (int f = 0; f < 4; ++f) tweens.Update(kDt);
  }
  const long before = bench::Allocations();
  for (auto _ : state) {
    start(tweens, node).OnComplete([&completions] { ++completions; });
    for (int f = 0; f < 4; ++f) tweens.Update(kDt);  // starts, plays 2 frames, ends, released
  }
  state.counters["allocs_per_cycle"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(completions);
}

void BM_CycleFloat(benchmark::State& state) {
  float value = 0;
  StartFinishCycle(state, [&value](TweenService& t, SceneNode*) {
    return t.To([&value] { return value; }, [&value](float x) { value = x; }, 1, 2 * kDt);
  });
}
BENCHMARK(BM_CycleFloat);

void BM_CycleLocalMove(benchmark::State& state) {
  StartFinishCycle(state, [](TweenService& t, SceneNode* n) { return t.LocalMove(n, Vec3(1), 2 * kDt); });
}
BENCHMARK(BM_CycleLocalMove);

void BM_CycleLocalRotateBy(benchmark::State& state) {
  StartFinishCycle(state, [](TweenService& t, SceneNode* n) { return t.LocalRotateBy(n, Vec3(0, 180, 0), 2 * kDt); });
}
BENCHMARK(BM_CycleLocalRotateBy);

void BM_CycleShake(benchmark::State& state) {
  StartFinishCycle(state, [](TweenService& t, SceneNode* n) { return t.ShakePosition(n, 2 * kDt, Vec3(0.1f), 15, 0); });
}
BENCHMARK(BM_CycleShake);

void BM_CyclePunch(benchmark::State& state) {
  StartFinishCycle(state, [](TweenService& t, SceneNode* n) { return t.PunchScale(n, Vec3(0.2f), 2 * kDt); });
}
BENCHMARK(BM_CyclePunch);

}  // namespace
}  // namespace crease
