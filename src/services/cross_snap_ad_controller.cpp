/*
 * Switches the closing screen between the promotion pager and the game's own icon, and rebuilds
 * the pager's cards when there are apps to show. Show decides and stores the list, Rebuild
 * replaces the cards, and AddItem wires each play button to ClickCallback.
 */
#include "services/cross_snap_ad_controller.h"

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_snap.h"
#include "services/item_snap_ad.h"

namespace crease {

void CrossSnapAdController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ContentObj, ItemTemplate, SnapAdObj, MyIconGame);
}

void CrossSnapAdController::Show(const std::optional<std::vector<ItemSnapAdEntity>>& list) {
  // A missing list and an empty one count the same: the pager goes off, the icon comes on, and the
  // stored list and existing cards stay untouched.
  const bool any = list && !list->empty();
  if (SceneNode* snap = SnapAdObj.Get()) snap->SetActive(any);
  if (SceneNode* icon = MyIconGame.Get()) icon->SetActive(!any);
  if (!any) return;
  _listItem = list;
  Rebuild();
}

void CrossSnapAdController::PreloadFirstSnapAd(const std::optional<std::vector<ItemSnapAdEntity>>& list) {
  if (list && !list->empty()) PreDownloadImage(list->front().icon_url, true);
}

// Needs _listItem to hold a value, as it is dereferenced unchecked; Show stores the list just
// before calling.
void CrossSnapAdController::Rebuild() {
  RemoveAllChildren(ContentObj.Get());
  ScrollSnap* snap = SnapAdObj ? SnapAdObj->GetComponent<ScrollSnap>() : nullptr;
  // The pager measures its pages when it is enabled again, so it takes up the new cards.
  if (snap) snap->SetEnabled(false);
  for (const auto& entry : *_listItem) AddItem(entry);
  if (snap) snap->SetEnabled(true);
}

void CrossSnapAdController::AddItem(const ItemSnapAdEntity& entry) {
  SceneNode* node = AddCard(ContentObj.Get(), ItemTemplate);
  auto* item = node ? node->GetComponentInChildren<ItemSnapAd>(true) : nullptr;
  if (!item) return;
  item->Init(entry);
  OpenAppOnClick(item->BtnPlay.Get(), entry.package_name, ClickCallback);
}

}  // namespace crease
