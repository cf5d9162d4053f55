#pragma once
// One card of the promotion pager: icon, game name, title and a play button.
#include "data/config_entities.h"
#include "data/base_controller.h"

namespace crease {

class Image;
class Text;
class Button;

class ItemSnapAd : public BaseController {
  CREASE_COMPONENT(ItemSnapAd)
 public:
  Ref<Image> IconImg;
  Ref<Text> GameNameText;
  Ref<Text> TitleText;
  Ref<Button> BtnPlay;

  void Reflect(Reflector& r) override;
  /// Fills the labels, downloads the icon (without the cache) and keeps the entry.
  void Init(const ItemSnapAdEntity& info);
  const ItemSnapAdEntity& Info() const { return _info; }

 private:
  ItemSnapAdEntity _info;
};

}  // namespace crease
