// Tween service throughput: per-frame update of many float tweens, starting tweens, and the
// heap allocations of a start-to-finish cycle once the pools are warm.
//
// Beside the service, two yardsticks do the same work on the same values: a plain loop that
// advances a time, eases it and calls the same setter (the least a tween system can cost), and
// the tweeny library (Debian's libtweeny-dev; a peer for this program only) stepping its tweens
// and storing what they return. Compare the per-tween times (items_per_second) of one run.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define CREASE_HAVE_TWEENY 1
#endif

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

// The floor: each value's own time, eased (out-quad, the service's default) and handed to the
// same kind of setter, going back and forth over 2 s as the tweens above do.
void BM_UpdatePlainLoop(benchmark::State& state) {
  struct Plain {
    float from = 0, to = 1;
    double time = 0;
    float duration = 2;
    bool backwards = false;
    std::function<void(float)> set;
  };
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  std::vector<Plain> plain(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    float* p = &values[i];
    plain[i].set = [p](float x) { *p = x; };
  }
  for (auto _ : state) {
    for (Plain& t : plain) {
      t.time += kDt;
      if (t.time >= t.duration) {
        t.time -= t.duration;
        t.backwards = !t.backwards;
      }
      float u = static_cast<float>(t.time / t.duration);
      if (t.backwards) u = 1 - u;
      const float e = 1 - (1 - u) * (1 - u);
      t.set(t.from + (t.to - t.from) * e);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePlainLoop)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

#ifdef CREASE_HAVE_TWEENY
// The peer: tweeny tweens of the same shape (120 frames each way, out-quad), stepped one frame
// and their value stored.
tweeny::tween<float> MakeTweeny() { return tweeny::from(0.0f).to(1.0f).during(120).via(tweeny::easing::quadraticOut); }

void BM_UpdateTweeny(benchmark::State& state) {
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) tweens.push_back(MakeTweeny());
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) {
      tweeny::tween<float>& t = tweens[i];
      values[i] = t.step(1);
      if (t.progress() >= 1.0f) t.backward();
      else if (t.progress() <= 0.0f) t.forward();
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateTweeny)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_StartTweeny(benchmark::State& state) {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(state.range(0)));
  long allocs = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    for (int64_t i = 0; i < state.range(0); ++i) tweens.push_back(MakeTweeny());
    allocs += bench::Allocations() - before;
    state.PauseTiming();
    tweens.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["allocs_per_start"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartTweeny)->Arg(64000)->Unit(benchmark::kMicrosecond);
#endif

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
