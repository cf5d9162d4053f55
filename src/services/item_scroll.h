#pragma once
// One icon of the promotion strip: its picture and its own button.
#include "data/base_controller.h"
#include "data/config_entities.h"
#include "platform/ui/button.h"

namespace crease {

class Image;

class ItemScroll : public BaseController {
  CREASE_COMPONENT(ItemScroll)
 public:
  Ref<Image> IconImage;

  void Reflect(Reflector& r) override;
  /// Keeps the entry and downloads its icon into IconImage (through the cache).
  void Init(const ItemScrollEntity& info);
  Button* GetButton() const { return _button.Get(); }
  const ItemScrollEntity& Info() const { return _info; }

 protected:
  void OnCreate() override;

 private:
  Ref<Button> _button;
  ItemScrollEntity _info;
};

}  // namespace crease
