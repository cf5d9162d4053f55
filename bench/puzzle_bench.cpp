// Fold puzzle costs: the order check at the end of a puzzle, and one frame of a large puzzle
// with every plate turning.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/config_game.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/world.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {
namespace {

constexpr int kPlates = 30;
constexpr float kDt = 1.0f / 60.0f;

// A 6 x 5 grid of plates, each with a body, a box trigger and a fold line, as levels have.
struct BigPuzzle {
  World world;
  FoldPlateGroupController* group = nullptr;
  std::vector<FoldPlateController*> plates;

  BigPuzzle() {
    world.GetInput().SetScreenSize(1080, 1920);
    world.BeginLoad();
    SceneNode* cam = world.CreateNode("Main Camera");
    cam->SetLocalPosition({0, 14, 0});
    cam->SetLocalEuler({90, 0, 0});
    cam->AddComponent<Camera>();
    SceneNode* g = world.CreateNode("Puzzle");
    group = g->AddComponent<FoldPlateGroupController>();
    for (int i = 0; i < kPlates; ++i) {
      SceneNode* n = g->CreateChild("P" + std::to_string(i));
      n->SetLocalPosition({-3.0f + 1.2f * static_cast<float>(i % 6), 0, -3.0f + 1.5f * static_cast<float>(i / 6)});
      auto* plate = n->AddComponent<FoldPlateController>();
      SceneNode* body = n->CreateChild("Body");
      auto* mesh = body->AddComponent<MeshFilter>();
      mesh->Center = {-0.5f, 0, 0};
      body->AddComponent<MeshRenderer>();
      auto* box = body->AddComponent<BoxCollider>();
      box->Center = {-0.5f, 0, 0};
      box->Size = {1, 0.02f, 1};
      body->AddComponent<PointerDownRaycastTrigger>();
      SceneNode* line = n->CreateChild("FoldLine");
      line->SetLocalEuler({-90, 0, 0});
      line->AddComponent<MeshFilter>()->Shape = MeshShape::Box;
      line->AddComponent<MeshRenderer>();
      line->AddComponent<FoldLineBehaviour>()->SourceFoldPlate = plate;
      plates.push_back(plate);
    }
    world.EndLoad({cam, g});
    world.Tick(kDt);
  }
};

// The history holds all 30 plates: 27 numbered in nine groups of three, three anytime plates
// mixed in. The walk therefore visits every entry and searches the rows for each.
void BM_OrderCheck30(benchmark::State& state) {
  BigPuzzle p;
  auto* order = p.group->Node()->AddComponent<OrderWinFoldPlate>();
  for (int i = 0; i < 27; ++i) order->ListOrderWin.push_back({p.plates[static_cast<size_t>(i)], 1 + i / 3});
  for (int i = 27; i < kPlates; ++i) p.group->AnytimeFoldInOrder.emplace_back(p.plates[static_cast<size_t>(i)]);
  for (int i = 0; i < 27; ++i) {
    p.group->ListOrderFoldPlate.emplace_back(p.plates[static_cast<size_t>(i)]);
    if (i % 9 == 4) p.group->ListOrderFoldPlate.emplace_back(p.plates[static_cast<size_t>(27 + i / 9)]);
  }
  if (!p.group->CheckOrderForWin(order)) state.SkipWithError("the history should match");
  for (auto _ : state) benchmark::DoNotOptimize(p.group->CheckOrderForWin(order));
}
BENCHMARK(BM_OrderCheck30);

// Every plate mid-turn for the whole run: the fold lasts far longer than the benchmark.
void BM_Frame30Turning(benchmark::State& state) {
  const bool press = state.range(0) != 0;
  const float saved = ConfigGame::FoldingDuration;
  ConfigGame::FoldingDuration = 1e6f;
  BigPuzzle p;
  ConfigGame::FoldingDuration = saved;
  for (FoldPlateController* plate : p.plates) plate->FoldBody();
  p.world.Tick(kDt);
  for (auto _ : state) {
    // A press beside the puzzle: read, ray cast against every trigger, hits nothing.
    if (press) {
      p.world.GetInput().QueuePointerDown({4, 4});
      p.world.GetInput().QueuePointerUp({4, 4});
    }
    p.world.Tick(kDt);
  }
  for (FoldPlateController* plate : p.plates)
    if (plate->State != FoldPlateState::Folding) state.SkipWithError("every plate should still be turning");
}
BENCHMARK(BM_Frame30Turning)->Arg(0)->Arg(1)->ArgName("press");

}  // namespace
}  // namespace crease
