// `puzzle`: the plates, fold history, accepted orders and results of the current puzzle.
#include "common/app.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/fold_plate_state.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/puzzle_framing.h"

namespace crease {

namespace {

// A plate is named by the path of its node; a plate that has gone reads as null.
Json PlatePath(const Ref<FoldPlateController>& plate) {
  if (FoldPlateController* p = plate.Get()) return p->Node()->Path();
  return nullptr;
}

Json Paths(const std::vector<Ref<FoldPlateController>>& plates) {
  Json out = Json::array();
  for (const auto& plate : plates) out.push_back(PlatePath(plate));
  return out;
}

// Where something is on screen now; null when it cannot be seen through a camera.
Json RectOrNull(const std::optional<UiRect>& rect) { return rect ? DriverRect(*rect) : Json(nullptr); }

// Objects are filled member by member: a bot asks for the puzzle every few frames, and
// building them from initializer lists copied every member once more.
Json Describe(const FoldPlateGroupController& group, const Camera* camera) {
  // The part of the screen the camera framed the puzzle into, once it has been framed.
  std::optional<UiRect> area;
  if (const PuzzleFraming* framing = camera ? camera->Node()->GetComponent<PuzzleFraming>() : nullptr)
    if (framing->LastFit()) area = framing->LastFit()->Area;
  Json plates = Json::array();
  for (const auto& ref : group.ListAllFoldPlate) {
    FoldPlateController* plate = ref.Get();
    if (!plate) continue;
    FoldLineBehaviour* line = plate->FoldLine.Get();
    Json& p = plates.emplace_back(Json::object());
    p["path"] = plate->Node()->Path();
    p["state"] = ToString(plate->State);
    p["locked"] = !plate->IsCanFoldByLocking();
    p["foldLineVisible"] = line != nullptr && line->IsVisible();
    p["screenRect"] = RectOrNull(camera ? PlateScreenRect(*plate, *camera) : std::nullopt);
  }
  Json orders = Json::array();
  for (const auto& ref : group.OrderForWins) {
    Json& rows = orders.emplace_back(Json::array());
    if (const OrderWinFoldPlate* order = ref.Get())
      for (const auto& row : order->ListOrderWin) {
        Json& r = rows.emplace_back(Json::object());
        r["plate"] = PlatePath(row.FoldPlate);
        r["order"] = row.Order;
      }
  }
  Json results = Json::array();
  for (bool r : group.Results) results.push_back(r);
  Json out = Json::object();
  out["plates"] = std::move(plates);
  out["history"] = Paths(group.ListOrderFoldPlate);
  out["orders"] = std::move(orders);
  out["anytime"] = Paths(group.AnytimeFoldInOrder);
  out["isCanPlaying"] = group.IsCanPlaying;
  out["results"] = std::move(results);
  out["screenRect"] = RectOrNull(camera ? ScreenRectThrough(*camera, MeshCorners(*group.Node())) : std::nullopt);
  out["puzzleArea"] = RectOrNull(area);
  return out;
}

}  // namespace

void FillPuzzleHooks(DriverHooks& hooks) {
  hooks.DescribePuzzle = [](App& app) -> std::optional<Json> {
    // The puzzle on screen: the first active group, else one that is switched off.
    World& world = app.GetWorld();
    FoldPlateGroupController* group = world.FindComponent<FoldPlateGroupController>();
    if (!group) group = world.FindComponent<FoldPlateGroupController>(true);
    if (!group || group->IsDestroying()) return std::nullopt;
    return Describe(*group, Camera::Main(world));
  };
}

}  // namespace crease
