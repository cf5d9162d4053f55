#pragma once
// One star of the rating row: a button whose first child is the lit star.
#include <cstdint>

#include "data/base_controller.h"

namespace crease {

class Button;
class Image;

class StarRate : public BaseController {
  CREASE_COMPONENT(StarRate)
 public:
  int32_t StarID = 0;

  void Reflect(Reflector& r) override;
  /// The star's own button (looked up on first use, so the row can bind it before the star's
  /// own creation call has run).
  ::crease::Button* GetButton();
  /// Lights the star.
  void SetActive();
  /// Unlights the star.
  void SetDisable();
  bool IsLit() const;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  ::crease::Image* StarLight();
  Ref<::crease::Button> _button;
  Ref<::crease::Image> _starLight;
};

}  // namespace crease
