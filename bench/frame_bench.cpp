// Engine CPU per frame in the headless app on a heavy puzzle screen: twelve copies of the
// attachment puzzle (24 plates, 12 attachments, 36 fold lines) with every plate and attachment
// turning for the whole run, an interface canvas of HUD widgets over it and a count-up tween
// rewriting a label every frame. Each benchmark iteration is one frame; the counters give the
// median and the 99th percentile of 10,000 frame times and the heap allocations per frame
// once the pools are warm (expected 0).
//
// The same frame is measured twice: the headless tick alone, and the tick followed by building
// the draw list (a null graphics backend), which is what a device adds before the GPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "common/app.h"
#include "data/config_game.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "puzzle/fold_plate_controller.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 10000;
constexpr int kCopies = 12;

// Rewrites every reference "Puzzle/…" inside a copied puzzle to the copy's own name.
void RenameReferences(Json& value, const std::string& name) {
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    if (s.rfind("Puzzle/", 0) == 0) value = name + s.substr(6);
  } else if (value.is_structured()) {
    for (auto& child : value) RenameReferences(child, name);
  }
}

Json HudCanvas() {
  auto rect = [](float w, float h, float x, float y) {
    return Json{{"type", "RectTransform"}, {"SizeDelta", {w, h}}, {"AnchoredPosition", {x, y}}};
  };
  Json children = Json::array();
  children.push_back({{"name", "Gem"}, {"components", {rect(300, 90, 300, 860), {{"type", "Text"}, {"Content", "0"}}}}});
  children.push_back(
      {{"name", "Level"}, {"components", {rect(500, 100, 0, 860), {{"type", "Text"}, {"Content", "LEVEL 1"}}}}});
  const char* buttons[] = {"Hint", "Skip", "Restart", "Settings", "Shop"};
  for (int i = 0; i < 5; ++i) {
    children.push_back({{"name", buttons[i]},
                        {"components",
                         {rect(160, 160, -400.0f + 200.0f * static_cast<float>(i), -820),
                          {{"type", "Image"}, {"Color", "#3B82F6"}},
                          {{"type", "Button"}}}},
                        {"children",
                         {{{"name", "Label"},
                           {"components", {rect(160, 60, 0, 0), {{"type", "Text"}, {"Content", buttons[i]}}}}}}}});
  }
  children.push_back({{"name", "Sound"}, {"components", {rect(120, 120, 450, -600), {{"type", "Image"}}, {{"type", "Toggle"}}}}});
  return {{"name", "HUD"},
          {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
          {"children", children}};
}

Json HeavyScene() {
  std::ifstream in(CREASE_CONTENT_DIR "/Scenes/Fixture_Attachment.json");
  Json fixture = Json::parse(in);
  Json doc = {{"nodes", Json::array()}};
  for (Json& node : fixture["nodes"]) {
    if (node["name"] == "Main Camera") {
      node["position"] = {0, 30, 0};
      doc["nodes"].push_back(node);
      continue;
    }
    for (int i = 0; i < kCopies; ++i) {
      Json copy = node;
      const std::string name = "Puzzle" + std::to_string(i);
      copy["name"] = name;
      RenameReferences(copy, name);
      copy["position"] = {-9.0f + 6.0f * static_cast<float>(i % 4), 0, -9.0f + 7.0f * static_cast<float>(i / 4)};
      doc["nodes"].push_back(copy);
    }
  }
  doc["nodes"].push_back(HudCanvas());
  return doc;
}

struct HeavyScreen {
  std::unique_ptr<App> app;
  std::vector<FoldPlateController*> plates;
  Text* gem = nullptr;
  float shown = 0;
  std::string error;

  HeavyScreen() {
    App::Options options;
    options.ContentDir = CREASE_CONTENT_DIR;
    options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
    app = App::Create(options, error);
    if (!app) return;
    World& world = app->GetWorld();
    // Folds that outlast the run keep every plate and attachment turning in every frame.
    const float savedDuration = ConfigGame::FoldingDuration;
    ConfigGame::FoldingDuration = 1e6f;
    SceneLoadResult r = SceneFile::Instantiate(world, &app->GetResources(), HeavyScene(), "Heavy", world.CreateScene("Heavy"));
    ConfigGame::FoldingDuration = savedDuration;
    if (!r.ok) {
      error = r.ErrorText();
      return;
    }
    for (SceneNode* root : r.roots) {
      for (FoldPlateController* p : root->GetComponentsInChildren<FoldPlateController>()) plates.push_back(p);
      if (root->Name() == "HUD") gem = root->Find("Gem")->GetComponent<Text>();
    }
    app->Tick(kDt);
    for (FoldPlateController* p : plates) p->FoldBody();
    // The gem counter counting up, as after a level win.
    world.Tweens().To([this] { return shown; },
                      [this](float v) {
                        shown = v;
                        gem->Content = std::to_string(static_cast<int>(v));
                      },
                      99999, 1e6f);
  }

  bool AllTurning() const {
    for (FoldPlateController* p : plates)
      if (p->State != FoldPlateState::Folding) return false;
    return !plates.empty();
  }
};

void FrameTimes(benchmark::State& state, bool draw) {
  HeavyScreen screen;
  if (!screen.app) {
    state.SkipWithError(screen.error.c_str());
    return;
  }
  Renderer renderer(std::make_unique<NullRenderBackend>());
  auto frame = [&] {
    screen.app->Tick(kDt);
    if (draw) renderer.Render(screen.app->GetWorld(), 1080, 1920);
  };
  for (int i = 0; i < 120; ++i) frame();  // pools, caches and the glyph atlas warm

  std::vector<double> micros;
  micros.reserve(kFrames);
  const long allocsBefore = bench::Allocations();
  bench::TraceAllocations(true);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  bench::TraceAllocations(false);
  const long allocs = bench::Allocations() - allocsBefore;
  if (!screen.AllTurning()) state.SkipWithError("every plate should still be turning");

  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(micros.size());
  state.counters["plates"] = static_cast<double>(screen.plates.size());
}

void BM_HeavyFrameHeadless(benchmark::State& state) { FrameTimes(state, false); }
BENCHMARK(BM_HeavyFrameHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_HeavyFrameWithDrawList(benchmark::State& state) { FrameTimes(state, true); }
BENCHMARK(BM_HeavyFrameWithDrawList)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease
