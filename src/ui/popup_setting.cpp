#include "ui/popup_setting.h"

#include "data/config_game.h"
#include "data/const.h"
#include "platform/ui/button.h"
#include "services/cross_scroll_ad_controller.h"
#include "ui/ui_links.h"

namespace crease {

void PopupSetting::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, BtnContinue, BtnPolicy, CrossScrollAd);
}

void PopupSetting::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* policy = BtnPolicy.Get())
    policy->OnClick.AddListener([this] { UiLinks::OpenUrl(GetWorld(), CONST::POLICY_LINK); }, this);
  // The panel's continue button closes it like the close button, without the close signal.
  if (Button* cont = BtnContinue.Get()) cont->OnClick.AddListener([this] { Hide(); }, this);
  // The strip is filled once, with the list as it is now.
  CrossScrollAdController* strip = CrossScrollAd.Get();
  if (!strip) return;
  if (!ConfigGame::EnableCrossAdScroll) {
    strip->Node()->SetActive(false);
    return;
  }
  strip->Node()->SetActive(true);
  strip->Show(ConfigGame::ListItemCrossAdScroll);
  strip->ClickIconCallback.AddListener(
      [this](std::string packageName) { UiLinks::LogCrossScrollClick(GetWorld(), packageName); }, this);
}

void PopupSetting::Show() {
  PopupBase::Show();
  if (ConfigGame::EnableCrossAdScroll)
    UiLinks::LogEvent(GetWorld(), "cross_icon_show", "cross_icon_position", std::string("popup_setting"));
}

}  // namespace crease
