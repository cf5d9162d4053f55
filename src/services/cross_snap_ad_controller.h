#pragma once
// The snapping pager of promoted app cards on the closing screen; the game's own icon shows
// instead when there is nothing to promote.
#include <optional>
#include <string>
#include <vector>

#include "data/config_entities.h"
#include "services/cross_ad_controller.h"

namespace crease {

class CrossSnapAdController : public CrossAdController {
  CREASE_COMPONENT(CrossSnapAdController)
 public:
  Ref<SceneNode> ContentObj;
  /// Resource path of the object template of one card (carries an ItemSnapAd).
  std::string ItemTemplate;
  /// The pager (carries the ScrollSnap).
  Ref<SceneNode> SnapAdObj;
  Ref<SceneNode> MyIconGame;
  Signal<std::string> ClickCallback;

  void Reflect(Reflector& r) override;
  void Show(const std::optional<std::vector<ItemSnapAdEntity>>& list);
  /// Fills the cache with the first card's icon.
  void PreloadFirstSnapAd(const std::optional<std::vector<ItemSnapAdEntity>>& list);
  void SetDefaultValue(const std::optional<std::vector<ItemSnapAdEntity>>& list) { _listItem = list; }
  const std::optional<std::vector<ItemSnapAdEntity>>& ListItem() const { return _listItem; }

 private:
  void Rebuild();
  void AddItem(const ItemSnapAdEntity& entry);
  std::optional<std::vector<ItemSnapAdEntity>> _listItem;
};

}  // namespace crease
