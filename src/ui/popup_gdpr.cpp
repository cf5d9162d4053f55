/*
 * Records the player's consent and opens the privacy policy on request. Opening the policy leaves
 * the popup up.
 */
#include "ui/popup_gdpr.h"

#include "data/const.h"
#include "data/data_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/ui_links.h"

namespace crease {

void PopupGDPR::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, Desc, BtnPrivacyPolicy, BtnAccpet);
}

void PopupGDPR::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* accept = BtnAccpet.Get())
    accept->OnClick.AddListener(
        [this] {
          // Only this button stores consent; the base's close button hides the popup without
          // setting the flag, so the question stays open.
          DataManager::Instance().UserData.SetIsAcceptGDPR(true);
          UiLinks::LogEvent(GetWorld(), "general_accept_gdpr");
          Hide();
        },
        this);
  if (Button* policy = BtnPrivacyPolicy.Get())
    policy->OnClick.AddListener([this] { UiLinks::OpenUrl(GetWorld(), CONST::POLICY_LINK); }, this);
}

}  // namespace crease
