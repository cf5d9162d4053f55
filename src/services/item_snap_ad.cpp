/*
 * Copies one promotion entry into a pager card. Each label is checked before it is written, so a
 * card laid out without a name or title text still gets the rest.
 */
#include "services/item_snap_ad.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/cross_ad_controller.h"

namespace crease {

void ItemSnapAd::Reflect(Reflector& r) {
  CREASE_FIELDS(r, IconImg, GameNameText, TitleText, BtnPlay);
}

void ItemSnapAd::Init(const ItemSnapAdEntity& info) {
  if (Text* t = GameNameText.Get()) t->Content = info.game_name;
  if (Text* t = TitleText.Get()) t->Content = info.title;
  CrossAdController::DownloadImage(GetWorld(), IconImg.Get(), info.icon_url, false);
  _info = info;
}

}  // namespace crease
