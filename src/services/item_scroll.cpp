/*
 * Fills one strip icon from its config entry: the button is looked up at creation, and Init stores
 * the entry before asking for the icon.
 */
#include "services/item_scroll.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/cross_ad_controller.h"

namespace crease {

void ItemScroll::Reflect(Reflector& r) { r("IconImage", IconImage); }

void ItemScroll::OnCreate() {
  BaseController::OnCreate();
  _button = Node()->GetComponent<Button>();
}

void ItemScroll::Init(const ItemScrollEntity& info) {
  _info = info;
  CrossAdController::DownloadImage(GetWorld(), IconImage.Get(), info.icon_url, true);
}

}  // namespace crease
