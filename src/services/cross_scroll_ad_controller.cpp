#include "services/cross_scroll_ad_controller.h"

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "services/item_scroll.h"

namespace crease {

void CrossScrollAdController::Reflect(Reflector& r) {
  r("ContentObj", ContentObj);
  r("ItemTemplate", ItemTemplate);
}

void CrossScrollAdController::OnCreate() {
  CrossAdController::OnCreate();
  ClickIconCallback.RemoveAllListeners();
}

void CrossScrollAdController::Show(const std::optional<std::vector<ItemScrollEntity>>& list) {
  _listItem = list;
  RemoveAllChildren(ContentObj.Get());
  if (!_listItem) return;
  for (const auto& entry : *_listItem) AddItem(entry);
}

void CrossScrollAdController::AddItem(const ItemScrollEntity& entry) {
  SceneNode* content = ContentObj.Get();
  if (!content) return;
  SceneNode* node = InstantiateTemplate(GetWorld(), ItemTemplate);
  if (!node) return;
  node->SetParent(content, false);
  node->SetLocalScale({1, 1, 1});
  auto* item = node->GetComponentInChildren<ItemScroll>(true);
  if (!item) return;
  item->Init(entry);
  if (Button* button = item->GetButton()) {
    const std::string package = entry.package_name;
    button->OnClick.AddListener(
        [this, package] {
          OpenOtherApp(package);
          ClickIconCallback.Invoke(package);
        },
        this);
  }
}

}  // namespace crease
