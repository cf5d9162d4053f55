#pragma once
/// Slider: a value between Min and Max shown by a fill rectangle and an optional handle.
///
/// The value is always clamped to [Min, Max] (a Max below Min reads as Min), rounded when
/// WholeNumbers is set, and never takes a value that is not a finite number (such a set is
/// ignored). OnValueChanged(value) is raised when the value changes, except through
/// SetValueWithoutNotify. Dragging on the slider sets the value from the pointer's place
/// along it. The fill rectangle's anchors span [0, fraction] of the slider along its
/// direction; the handle is anchored at the fraction.
#include "platform/signal/signal.h"
#include "platform/ui/selectable.h"

namespace crease {

class RectTransform;

class Slider : public Selectable {
  CREASE_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float Min = 0;
  float Max = 1;
  bool WholeNumbers = false;
  Direction Fill = Direction::LeftToRight;
  Ref<RectTransform> FillRect;
  Ref<RectTransform> HandleRect;
  Signal<float> OnValueChanged;

  void Reflect(Reflector& r) override;

  float Value() const { return _value; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as a fraction of [Min, Max] (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  bool HandlesDrag() const override { return true; }
  bool DragsOnPress() const override { return true; }
  void OnBeginDrag(Vec2 pressPoint, Vec2 screenPoint) override;
  void OnDrag(Vec2 screenPoint) override;

 protected:
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void UpdateVisuals();
  float _value = 0;
};

}  // namespace crease
