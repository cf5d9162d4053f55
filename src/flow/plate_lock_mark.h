#pragma once
// A small lock mark on a plate that cannot be folded yet. It shows while the plate is locked
// (as the plate's `OnLockByLockingPlates` says), pops away when the plate comes free and back
// when it is locked again. A tap on the locked plate, which the plate itself ignores (its tap
// targets stay switched off), wiggles the mark with a soft sound: the tap is found by a hit
// test of the mark's own against the plate's tap targets, and only when the press reaches no
// other tap target first.
#include "platform/scene/component.h"

namespace crease {

class FoldPlateController;
class SpriteRenderer;

class PlateLockMark : public Component {
  CREASE_COMPONENT(PlateLockMark)
 public:
  /// The plate marked; the nearest plate above the mark's node when not set.
  Ref<FoldPlateController> Plate;

  void Reflect(Reflector& r) override;
  void OnFirstFrame() override;
  void OnFrame() override;

  /// Whether the mark is (or is becoming) visible.
  bool Shown() const { return _shown; }
  /// Taps on the locked plate answered with a wiggle so far.
  int Wiggles() const { return _wiggles; }

 private:
  void Show(bool shown, bool animate);
  void Wiggle();
  bool TapHitsLockedPlate(FoldPlateController& plate) const;

  bool _shown = false;
  int _wiggles = 0;
  Vec3 _restEuler{0};  // the mark's own turn, which keeps it upright on screen
};

}  // namespace crease
