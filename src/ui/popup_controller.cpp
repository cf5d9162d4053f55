/*
 * Collects one reference per popup and hands itself to the application root, through which other
 * code reaches them. References come from the screen's fields first and from a search of the child
 * nodes second, all during creation; keeping the node across scene loads waits for the first
 * frame.
 */
#include "ui/popup_controller.h"

#include "data/application_root.h"
#include "platform/scene/world.h"
#include "ui/popup_add_gem.h"
#include "ui/popup_alert.h"
#include "ui/popup_debug.h"
#include "ui/popup_gdpr.h"
#include "ui/popup_loading.h"
#include "ui/popup_no_internet.h"
#include "ui/popup_rate.h"
#include "ui/popup_setting.h"
#include "ui/popup_theme.h"
#include "ui/popup_update_new_version.h"

namespace crease {

void PopupController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, PopupAddGem, PopupSetting, PopupRate, PopupGDPR, PopupUpdateNewVersion,
                PopupNoInternet, PopupLoading, PopupTheme, PopupAlert, PopupDebug);
}

namespace {
// A reference the screen left empty is filled from the popups below the registry.
template <class T>
void FillFromChildren(SceneNode* node, Ref<T>& ref) {
  if (!ref) ref = node->GetComponentInChildren<T>(true);
}
}  // namespace

void PopupController::OnCreate() {
  BaseController::OnCreate();
  SceneNode* node = Node();
  // Inside this class the name means the field, not the popup class; the template takes the type
  // to search for from the field's Ref.
  FillFromChildren(node, PopupAddGem);
  FillFromChildren(node, PopupSetting);
  FillFromChildren(node, PopupRate);
  FillFromChildren(node, PopupGDPR);
  FillFromChildren(node, PopupUpdateNewVersion);
  FillFromChildren(node, PopupNoInternet);
  FillFromChildren(node, PopupLoading);
  FillFromChildren(node, PopupTheme);
  FillFromChildren(node, PopupAlert);
  FillFromChildren(node, PopupDebug);
  if (ApplicationRoot* root = GetMainController()) root->Popup = this;
}

void PopupController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  GetWorld().KeepAcrossLoads(Node());
}

void PopupController::HideAll() {
  // Switches the nodes off without calling Hide, so an override such as PopupTheme::Hide does not
  // run: no slide down, and the HUD's theme button is not shown again.
  for (SceneNode* child : Node()->Children()) child->SetActive(false);
}

}  // namespace crease
