/*
 * Offers the store update: on the first frame it hooks BtnUpdate to the root's OpenAppInStore, and
 * a missing button or root makes it do nothing.
 */
#include "ui/popup_update_new_version.h"

#include "data/application_root.h"
#include "platform/ui/button.h"

namespace crease {

void PopupUpdateNewVersion::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  r("BtnUpdate", BtnUpdate);
}

void PopupUpdateNewVersion::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* update = BtnUpdate.Get())
    update->OnClick.AddListener(
        [this] {
          if (ApplicationRoot* root = GetMainController()) root->OpenAppInStore();
        },
        this);
}

}  // namespace crease
