#pragma once
/// SafeArea: fits its node's rectangle to the part of the screen that no notch, rounded
/// corner or system bar covers.
///
/// Put it on a full-screen child of a canvas; its anchors follow the device's safe-area
/// insets (`Input::SafeAreaInsets`, pixels) at every layout pass, its size delta and anchored
/// position are zero, and the interface built inside it stays clear of the insets. Extra
/// canvas units can be kept free at the bottom (a banner strip) with `ExtraBottom`.
#include "platform/scene/component.h"

namespace crease {

class SafeArea : public Component {
  CREASE_COMPONENT(SafeArea)
 public:
  bool ApplyLeft = true;
  bool ApplyRight = true;
  bool ApplyTop = true;
  bool ApplyBottom = true;
  /// Canvas units added to the bottom inset.
  float ExtraBottom = 0;

  void Reflect(Reflector& r) override;
  /// Sets the anchors from the current insets (the canvas layout calls it).
  void Apply();

 protected:
  // A field edited, or the component switched on or off, lays the rectangle out again.
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  struct Fields {
    bool left, right, top, bottom;
    float extraBottom;
    friend bool operator==(const Fields&, const Fields&) = default;
  };
  Fields Current() const { return {ApplyLeft, ApplyRight, ApplyTop, ApplyBottom, ExtraBottom}; }
  void LayoutChanged();
  Fields _seen{};
};

}  // namespace crease
