#pragma once
// The strip of promoted app icons in the settings popup, rebuilt from scratch on each Show.
#include <optional>
#include <string>
#include <vector>

#include "data/config_entities.h"
#include "services/cross_ad_controller.h"

namespace crease {

class CrossScrollAdController : public CrossAdController {
  CREASE_COMPONENT(CrossScrollAdController)
 public:
  /// The node that holds the icons.
  Ref<SceneNode> ContentObj;
  /// Resource path of the object template of one icon (carries an ItemScroll).
  std::string ItemTemplate;
  /// Raised with the package name of a clicked icon.
  Signal<std::string> ClickIconCallback;

  void Reflect(Reflector& r) override;
  /// Stores the list and rebuilds the strip; a missing list leaves it empty.
  void Show(const std::optional<std::vector<ItemScrollEntity>>& list);
  void SetDefaultValue(const std::optional<std::vector<ItemScrollEntity>>& list) { _listItem = list; }
  const std::optional<std::vector<ItemScrollEntity>>& ListItem() const { return _listItem; }

 protected:
  void OnCreate() override;

 private:
  void AddItem(const ItemScrollEntity& entry);
  std::optional<std::vector<ItemScrollEntity>> _listItem;
};

}  // namespace crease
