// `click`, `toggle`, `type`, the text of `node`, and where `tap` aims on interface nodes.
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace crease {

namespace {

// Why a control refused a player: its node is switched off, or the control is not
// interactable (flag, disabled component, or a canvas group above).
std::string Refusal(const SceneNode& node, const char* control) {
  if (!node.ActiveInHierarchy()) return "the " + std::string(control) + " of node '" + node.Path() + "' is inactive";
  return "the " + std::string(control) + " of node '" + node.Path() + "' is not interactable";
}

}  // namespace

void FillUiHooks(DriverHooks& hooks) {
  hooks.Click = [](App&, SceneNode& node) {
    Button* button = node.GetComponent<Button>();
    if (!button) return HookAnswer::Failure("node '" + node.Path() + "' has no button");
    if (!button->Click()) return HookAnswer::Failure(Refusal(node, "button"));
    return HookAnswer::Success();
  };
  hooks.Toggle = [](App&, SceneNode& node, bool on) {
    Toggle* toggle = node.GetComponent<Toggle>();
    if (!toggle) return HookAnswer::Failure("node '" + node.Path() + "' has no toggle");
    if (!toggle->SetIsOnByPlayer(on)) return HookAnswer::Failure(Refusal(node, "toggle"));
    return HookAnswer::Success(Json{{"on", toggle->IsOn()}});
  };
  hooks.Type = [](App&, SceneNode& node, const std::string& text) {
    InputField* field = node.GetComponent<InputField>();
    if (!field) return HookAnswer::Failure("node '" + node.Path() + "' has no input field");
    if (!field->SetTextAsTyped(text)) return HookAnswer::Failure(Refusal(node, "input field"));
    // The field may have filtered the entry (content type, character limit): say what it holds.
    return HookAnswer::Success(Json{{"text", field->GetText()}});
  };
  hooks.NodeText = [](const SceneNode& node) -> std::optional<std::string> {
    if (Text* text = node.GetComponent<Text>()) return text->Content;
    return std::nullopt;
  };
  hooks.InterfaceRect = [](App&, const SceneNode& node) -> std::optional<UiRect> {
    if (RectTransform* rect = RectTransform::Of(&node)) return rect->ScreenRect();
    return std::nullopt;
  };
  hooks.DescribeGraphic = [](const SceneNode& node) -> std::optional<Json> {
    Graphic* graphic = node.GetComponent<Graphic>();
    if (!graphic) return std::nullopt;
    const Color c = graphic->EffectiveColor();
    Json out{{"type", graphic->TypeName()}};
    if (auto* image = dynamic_cast<Image*>(graphic)) out["sprite"] = image->Sprite;
    out["color"] = Json::array({DriverNumber(c.r), DriverNumber(c.g), DriverNumber(c.b), DriverNumber(c.a)});
    // What a player sees: an enabled graphic on an active node that is not fully transparent.
    out["drawn"] = graphic->IsActiveAndEnabled() && c.a > 0;
    return out;
  };
  hooks.InterfaceCenter = [](App&, const SceneNode& node) -> std::optional<Vec2> {
    Vec2 point{0};
    if (UiScreenCenter(&node, point)) return point;
    return std::nullopt;
  };
}

}  // namespace crease
