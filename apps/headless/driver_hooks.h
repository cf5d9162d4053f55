#pragma once
// Where game parts plug into the headless driver.
//
// The driver itself knows the engine only. Commands that read or act on a game part (the
// puzzle, the records, analytics, sounds, the ad network, interface controls) go through the
// slots below. Each game part fills its slots from one function in a file of its own in
// apps/headless/hooks/ (see hooks/game_hooks.h); `Global()` is the table they fill together,
// and a test checks that no slot is left empty.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/math/math.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class App;
class SceneNode;

/// What a hook answers to a command: ok with extra answer fields, or the reason it failed.
struct HookAnswer {
  bool Ok = true;
  std::string Error;
  /// Members added to the answer after "ok" (an object; may be empty).
  Json Fields = Json::object();

  static HookAnswer Success(Json fields = Json::object()) { return {true, {}, std::move(fields)}; }
  static HookAnswer Failure(std::string error) { return {false, std::move(error), Json::object()}; }
};

struct DriverHooks {
  /// `puzzle`: the "plates" (each with its "screenRect"), "history", "orders", "anytime",
  /// "isCanPlaying", "results", "screenRect" and "puzzleArea" members of the current level's
  /// puzzle, or nothing when no puzzle is loaded.
  std::function<std::optional<Json>(App&)> DescribePuzzle;
  /// `get`: the record ("user", "settings" or "progress") as its JSON text at this moment.
  std::function<HookAnswer(App&, const std::string& record)> GetRecord;
  /// `events`: analytics events sent since the previous call, as [{"name","params"}].
  std::function<Json(App&)> TakeEvents;
  /// `sounds`: sounds started since the previous call, as [{"clip","volume","loop"}].
  std::function<Json(App&)> TakeSounds;
  /// `ad`: "finish", "close" or "fail_next_load" on the simulated ad network.
  std::function<HookAnswer(App&, const std::string& action)> AdAction;
  /// `click`, `toggle`, `type` on the interface control of a node.
  std::function<HookAnswer(App&, SceneNode&)> Click;
  std::function<HookAnswer(App&, SceneNode&, bool on)> Toggle;
  std::function<HookAnswer(App&, SceneNode&, const std::string& text)> Type;
  /// Screen point (pixels, origin bottom left) of an interface node's rectangle centre;
  /// nothing for a node that is not part of the interface.
  std::function<std::optional<Vec2>(App&, const SceneNode&)> InterfaceCenter;
  /// Screen rectangle (pixels, origin bottom left) of an interface node; nothing for a node
  /// that is not part of the interface.
  std::function<std::optional<UiRect>(App&, const SceneNode&)> InterfaceRect;
  /// The text of a node's text label; nothing when it has none.
  std::function<std::optional<std::string>(const SceneNode&)> NodeText;
  /// `graphic`: what the interface graphic of a node shows ("type", "sprite", "color",
  /// "drawn"); nothing when the node has none.
  std::function<std::optional<Json>(const SceneNode&)> DescribeGraphic;
  /// Run, in registration order, once the app of a run exists (to attach recorders).
  std::vector<std::function<void(App&)>> OnAppCreated;

  /// The slots every driver of this program uses: the game's (`GameDriverHooks()`).
  static DriverHooks& Global();
};

}  // namespace crease
