// Engine CPU per frame in the headless app, two screens:
//
// - the game itself on its heaviest shipped level (most plates, then most components), booted
//   through the real flow with the HUD up, every plate of the level folding for the whole run
//   (attachments turn with their plates) and the HUD's gem counter counting up in every frame;
// - a generated heavy puzzle screen: twelve copies of the attachment puzzle (24 plates, 12
//   attachments, 36 fold lines) turning, an interface canvas of HUD widgets over it and a
//   count-up label, which shows the engine's cost apart from the game's own components;
// - the game booted on level 1 and left idle, beside level 1's scene opened on its own: what
//   the application root, the HUD and the hidden popups cost when nothing moves.
//
// Each benchmark iteration is one frame; the counters give the median and the 99th percentile
// of 10,000 frame times and the heap allocations per frame once the pools are warm. The
// generated screen is also measured with the draw list built after each tick (a null graphics
// backend), which is what a device adds before the GPU, at 1, 2, 4 and 8 times its puzzles;
// `draw_median_us` and `draw_allocs_per_frame` are the draw list's own share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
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
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/my_func.h"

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

Json HeavyScene(int copies) {
  std::ifstream in(CREASE_CONTENT_DIR "/Scenes/Fixture_Attachment.json");
  Json fixture = Json::parse(in);
  Json doc = {{"nodes", Json::array()}};
  for (Json& node : fixture["nodes"]) {
    if (node["name"] == "Main Camera") {
      node["position"] = {0, 30, 0};
      doc["nodes"].push_back(node);
      continue;
    }
    for (int i = 0; i < copies; ++i) {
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

  explicit HeavyScreen(int scale = 1) {
    App::Options options;
    options.ContentDir = CREASE_CONTENT_DIR;
    options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
    app = App::Create(options, error);
    if (!app) return;
    World& world = app->GetWorld();
    // Folds that outlast the run keep every plate and attachment turning in every frame.
    const float savedDuration = ConfigGame::FoldingDuration;
    ConfigGame::FoldingDuration = 1e6f;
    SceneLoadResult r = SceneFile::Instantiate(world, &app->GetResources(), HeavyScene(kCopies * scale), "Heavy", world.CreateScene("Heavy"));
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

// The shipped level with the most plates (then the most components): its name and counts.
struct HeaviestLevel {
  std::string name;
  int plates = -1;
  int components = 0;
};

HeaviestLevel FindHeaviestLevel() {
  HeaviestLevel best;
  const std::regex levelName("[0-9]+");
  for (const auto& entry : std::filesystem::directory_iterator(CREASE_CONTENT_DIR "/Scenes")) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".json" || !std::regex_match(stem, levelName)) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto count = [&text](const std::string& what) {
      int n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    const int plates = count("\"FoldPlateController\"");
    const int components = count("\"type\"");
    if (plates > best.plates || (plates == best.plates && components > best.components)) best = {stem, plates, components};
  }
  return best;
}

// The game booted on its heaviest level, every plate folding, the gem counter counting up.
struct GameLevelScreen {
  std::unique_ptr<App> app;
  std::vector<FoldPlateController*> plates;
  HeaviestLevel level = FindHeaviestLevel();
  float shown = 0;
  std::string error;

  GameLevelScreen() {
    auto found = std::find(ConfigGame::LevelOrderList.begin(), ConfigGame::LevelOrderList.end(), level.name);
    if (found == ConfigGame::LevelOrderList.end()) {
      error = "the heaviest level '" + level.name + "' is not in the level order";
      return;
    }
    const auto index = found - ConfigGame::LevelOrderList.begin();
    App::Options options;
    options.ContentDir = CREASE_CONTENT_DIR;
    options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
    options.Store = std::make_shared<MemoryPreferenceStore>();
    // A returning player on that level, so no first-run gift or consent screen is in the way.
    options.Store->Set("UserData", "{\"CurrentLevel\":" + std::to_string(index) +
                                       ",\"Gem\":500,\"IsFirstOpen\":false,\"IsAcceptGDPR\":true}");
    app = App::Create(options, error);
    if (!app) return;
    if (AppResult booted = app->Boot(); !booted.Ok) {
      error = booted.Error;
      app.reset();
      return;
    }
    World& world = app->GetWorld();
    SceneNode* title = nullptr;
    for (int frame = 0; frame < 60 * 30; ++frame) {
      app->Tick(kDt);
      title = world.Find("UIGame/Safe/LevelTitle");
      if (title && title->ActiveInHierarchy() && !world.FindComponents<FoldPlateController>().empty()) break;
    }
    plates = world.FindComponents<FoldPlateController>();
    Text* gem = world.Find("UIGame/Safe/BtnGemBox/GemText") ? world.Find("UIGame/Safe/BtnGemBox/GemText")->GetComponent<Text>() : nullptr;
    if (plates.empty() || !gem) {
      error = "the level did not become playable within 30 s";
      app.reset();
      return;
    }
    for (int frame = 0; frame < 120; ++frame) app->Tick(kDt);  // intro animations settle
    for (FoldPlateController* p : plates) {
      p->FoldDuration = 1e6f;  // folds that outlast the run
      p->FoldBody();
    }
    Ref<Text> label(gem);
    world.Tweens().Float(0, 999999, 1e6f, [label](float v) {
      if (label) label->Content = MyFunc::FormatMoney(static_cast<int>(v));
    });
  }

  bool AllTurning() const {
    for (FoldPlateController* p : plates)
      if (p->State != FoldPlateState::Folding) return false;
    return !plates.empty();
  }
};

// A returning player's game booted on level 1 and left alone: the HUD up, the popups built
// and hidden, nothing moving. Beside it the same level's scene opened on its own (no
// application root, no interface), the floor an idle game frame can come down to.
struct IdleGameScreen {
  std::unique_ptr<App> app;
  std::vector<FoldPlateController*> plates;
  std::string error;

  explicit IdleGameScreen(bool booted) {
    App::Options options;
    options.ContentDir = CREASE_CONTENT_DIR;
    options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
    options.Store = std::make_shared<MemoryPreferenceStore>();
    options.Store->Set("UserData", "{\"CurrentLevel\":0,\"Gem\":500,\"IsFirstOpen\":false,\"IsAcceptGDPR\":true}");
    app = App::Create(options, error);
    if (!app) return;
    World& world = app->GetWorld();
    AppResult started = booted ? app->Boot() : app->Open(ConfigGame::LevelOrderList.front());
    if (!started.Ok) {
      error = started.Error;
      app.reset();
      return;
    }
    for (int frame = 0; frame < 60 * 30 && plates.empty(); ++frame) {
      app->Tick(kDt);
      SceneNode* title = world.Find("UIGame/Safe/LevelTitle");
      if (!booted || (title && title->ActiveInHierarchy())) plates = world.FindComponents<FoldPlateController>();
    }
    if (plates.empty()) {
      error = "level 1 did not become playable within 30 s";
      app.reset();
      return;
    }
    for (int frame = 0; frame < 60 * 5; ++frame) app->Tick(kDt);  // intro animations settle
  }

  bool AllTurning() const { return !plates.empty(); }
};

struct IdleBootedLevel : IdleGameScreen {
  IdleBootedLevel() : IdleGameScreen(true) {}
};
struct IdleBareLevel : IdleGameScreen {
  IdleBareLevel() : IdleGameScreen(false) {}
};

template <class Screen, class... Args>
void FrameTimes(benchmark::State& state, bool draw, Args... args) {
  Screen screen(args...);
  if (!screen.app) {
    state.SkipWithError(screen.error.c_str());
    return;
  }
  Renderer renderer(std::make_unique<NullRenderBackend>());
  for (int i = 0; i < 120; ++i) {  // pools, caches and the glyph atlas warm
    screen.app->Tick(kDt);
    if (draw) renderer.Render(screen.app->GetWorld(), 1080, 1920);
  }

  // The whole frame, and apart from it the draw list's share (its time and allocations).
  std::vector<double> micros, drawMicros;
  micros.reserve(kFrames);
  drawMicros.reserve(kFrames);
  long drawAllocs = 0;
  const long allocsBefore = bench::Allocations();
  bench::TraceAllocations(true);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    screen.app->Tick(kDt);
    const auto ticked = std::chrono::steady_clock::now();
    if (draw) {
      const long before = bench::Allocations();
      renderer.Render(screen.app->GetWorld(), 1080, 1920);
      drawAllocs += bench::Allocations() - before;
    }
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    drawMicros.push_back(std::chrono::duration<double, std::micro>(end - ticked).count());
  }
  bench::TraceAllocations(false);
  const long allocs = bench::Allocations() - allocsBefore;
  if (!screen.AllTurning()) state.SkipWithError("every plate should still be turning");

  auto at = [](std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["median_us"] = at(micros, 0.5);
  state.counters["p99_us"] = at(micros, 0.99);
  state.counters["max_us"] = micros.back();
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(micros.size());
  if (draw) {
    state.counters["draw_median_us"] = at(drawMicros, 0.5);
    state.counters["draw_allocs_per_frame"] = static_cast<double>(drawAllocs) / static_cast<double>(micros.size());
  }
  state.counters["plates"] = static_cast<double>(screen.plates.size());
}

void BM_HeaviestLevelFrameHeadless(benchmark::State& state) {
  FrameTimes<GameLevelScreen>(state, false);
  const HeaviestLevel level = FindHeaviestLevel();
  state.SetLabel("level " + level.name + ", " + std::to_string(level.components) + " components");
}
BENCHMARK(BM_HeaviestLevelFrameHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_HeavyFrameHeadless(benchmark::State& state) { FrameTimes<HeavyScreen>(state, false); }
BENCHMARK(BM_HeavyFrameHeadless)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The argument multiplies the generated screen's puzzles (1: 24 plates, 8: 192 plates).
void BM_HeavyFrameWithDrawList(benchmark::State& state) {
  FrameTimes<HeavyScreen>(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_HeavyFrameWithDrawList)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_IdleBootedLevelFrame(benchmark::State& state) { FrameTimes<IdleBootedLevel>(state, false); }
BENCHMARK(BM_IdleBootedLevelFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_IdleBareLevelFrame(benchmark::State& state) { FrameTimes<IdleBareLevel>(state, false); }
BENCHMARK(BM_IdleBareLevelFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease
