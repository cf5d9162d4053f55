// Tween service throughput: per-frame update of many float tweens, starting tweens, and the
// heap allocations of a start-to-finish cycle once the pools are warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/scene/world.h"
#include "platform/tween/tween.h"

// GCC takes the malloc/free inside these replacements for a mismatched pair wherever it
// inlines them; the pairing is right (every new here is freed by a delete here).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counting replacements of the global allocation functions, for the allocation figures.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
  for (auto _ : state) {
    StartFloatTweens(tweens, values);
    state.PauseTiming();
    tweens.KillAll();
    tweens.Update(kDt);  // releases the killed tweens to the pool
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartFloatTweens)->Arg(64000)->Unit(benchmark::kMicrosecond);

// One tween started, played to its end and released, with warm pools; reports the heap
// allocations per cycle (expected 0).
template <class Start>
void StartFinishCycle(benchmark::State& state, Start start) {
  World world;
  SceneNode* node = world.CreateNode("n");
  TweenService tweens;  // driven here, apart from the world's frame clock
  int completions = 0;
  for (int i = 0; i < 64; ++i) {
    start(tweens, node).OnComplete([&completions] { ++completions; });
    for (int f = 0; f < 4; ++f) tweens.Update(kDt);
  }
  const long before = gAllocations.load();
  for (auto _ : state) {
    start(tweens, node).OnComplete([&completions] { ++completions; });
    for (int f = 0; f < 4; ++f) tweens.Update(kDt);  // starts, plays 2 frames, ends, released
  }
  state.counters["allocs_per_cycle"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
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
