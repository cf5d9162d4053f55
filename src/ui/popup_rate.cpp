/*
 * Clears the stars on each show, then either logs a refusal from the close button or, through
 * Rate, stores that the player has rated, opens the store and logs the star count.
 */
#include "ui/popup_rate.h"

#include "data/data_manager.h"
#include "data/application_root.h"
#include "platform/ui/button.h"
#include "ui/box_5_star.h"
#include "ui/ui_links.h"

namespace crease {

void PopupRate::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, Box5Star, BtnRate);
}

void PopupRate::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* rate = BtnRate.Get()) rate->OnClick.AddListener([this] { Rate(); }, this);
  // Rate hides the popup without raising this signal, so a submitted rating is not also logged as
  // "not now".
  CloseCallback.AddListener([this] { UiLinks::LogEvent(GetWorld(), "rate_not_now"); }, this);
}

void PopupRate::Show() {
  PopupBase::Show();
  if (auto* stars = Box5Star.Get()) stars->Reset();
  UiLinks::LogEvent(GetWorld(), "rate_show", "rate_position", DataManager::Instance().UserData.CurrentLevel());
}

void PopupRate::Rate() {
  SettingData& settings = DataManager::Instance().SettingData;
  settings.SetHasRateSilently(true);
  // Listeners are told by hand after the silent setter, if there are any.
  if (settings.OnValueChanged) settings.OnValueChanged();
  if (ApplicationRoot* root = GetMainController()) root->OpenAppInStore();
  auto* stars = Box5Star.Get();
  UiLinks::LogEvent(GetWorld(), "rate_submit", "rate_star", stars ? stars->GetNumStar() : 0);
  Hide();
}

}  // namespace crease
