/*
 * Fills the settings strip with one card per promoted app, using the base class to create cards
 * and wire their taps to ClickIconCallback.
 */
#include "services/cross_scroll_ad_controller.h"

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "services/item_scroll.h"

namespace crease {

void CrossScrollAdController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ContentObj, ItemTemplate);
}

void CrossScrollAdController::OnCreate() {
  CrossAdController::OnCreate();
  // Drops listeners added before creation, so subscribers must attach after this has run.
  ClickIconCallback.RemoveAllListeners();
}

void CrossScrollAdController::Show(const std::optional<std::vector<ItemScrollEntity>>& list) {
  _listItem = list;
  // Clearing comes before the check for a missing list, so old icons go away in that case too.
  RemoveAllChildren(ContentObj.Get());
  if (!_listItem) return;
  for (const auto& entry : *_listItem) AddItem(entry);
}

void CrossScrollAdController::AddItem(const ItemScrollEntity& entry) {
  SceneNode* node = AddCard(ContentObj.Get(), ItemTemplate);
  auto* item = node ? node->GetComponentInChildren<ItemScroll>(true) : nullptr;
  if (!item) return;
  item->Init(entry);
  OpenAppOnClick(item->GetButton(), entry.package_name, ClickIconCallback);
}

}  // namespace crease
