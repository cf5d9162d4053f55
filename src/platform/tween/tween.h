#pragma once
/// Tweens: value animations advanced by the world every frame (phase 6 of the frame loop).
///
/// A tween animates one value from its start to an end value over a duration, after an
/// optional delay, with an ease; it may loop, report updates and completion, belong to a
/// sequence, and be killed with or without its completion. A tween has an optional target
/// object: killing by target stops every tween of that object, and a tween whose target is
/// destroyed stops silently (no completion) instead of touching freed memory.
///
/// Times are seconds of world time. A tween started during a frame first advances in the
/// next frame, so a 0.5 s tween started in frame N completes in frame N + 30 at 60 fps.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace crease {

class SceneNode;
class TweenService;

enum class Ease {
  Unset,  ///< the service's default (OutQuad)
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo,
  InBack, OutBack, InOutBack,
  OutBounce, InBounce,
  OutElastic,
  Flash,    ///< rises and falls back: 0 -> 1 -> 0 over the duration
  InFlash,  ///< like Flash with the peak late
};

/// Eased fraction for t in [0, 1]. `Ease::Unset` is the service default (OutQuad).
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };

/// Handle to a running tween or sequence. Copyable; reads as inactive once the tween ended
/// or was killed. All setters return the handle for chaining and do nothing when inactive.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  /// Stops the tween; with `complete` the value jumps to its end and the completion runs.
  void Kill(bool complete = false);
  /// Ends the tween now as if its time had run out (value at end, completion runs).
  void Complete();

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  /// `count` = -1 loops forever; a loop count of n plays the tween n times in all.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The target object; killing it by target or destroying it stops the tween.
  TweenHandle& SetTarget(const Object* target);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  /// Makes the tween animate towards its start from its end value instead.
  TweenHandle& From();

  float Duration() const;
  /// Seconds played of the current loop (0 while delayed).
  float Elapsed() const;
  uint64_t Id() const { return _id; }

 private:
  friend class TweenService;
  TweenHandle(TweenService* service, uint64_t id) : _service(service), _id(id) {}
  TweenService* _service = nullptr;
  uint64_t _id = 0;
};

/// A sequence plays tweens and callbacks on one timeline. Tweens added to a sequence are
/// driven by it, not on their own.
class Sequence {
 public:
  Sequence() = default;
  /// Appends at the end of the timeline.
  Sequence& Append(TweenHandle tween);
  /// Starts together with the last appended item.
  Sequence& Join(TweenHandle tween);
  /// Places the tween at an absolute time of the timeline.
  Sequence& Insert(float atSeconds, TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  /// The sequence as a tween handle (kill, loops, completion, target).
  TweenHandle Handle() const { return _handle; }

 private:
  friend class TweenService;
  TweenHandle _handle;
};

class TweenService {
 public:
  TweenService();
  ~TweenService();

  // --- generic --------------------------------------------------------------------------
  /// Animates from `getter()` (read when the tween starts playing, after its delay) to `end`.
  TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
  TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  /// Rotations interpolate spherically.
  TweenHandle To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat end, float duration);
  /// A float from `from` to `to`, reporting each value.
  TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue);
  /// Runs nothing for `duration` seconds, then completes (for timed callbacks).
  TweenHandle Delay(float duration);

  // --- nodes (the node is the target) --------------------------------------------------
  TweenHandle Move(SceneNode* node, Vec3 worldEnd, float duration);
  TweenHandle LocalMove(SceneNode* node, Vec3 localEnd, float duration);
  TweenHandle Scale(SceneNode* node, Vec3 end, float duration);
  TweenHandle LocalRotate(SceneNode* node, Quat localEnd, float duration);
  /// Turns the node about its own axes by Euler amounts: at eased fraction e the local
  /// rotation is start * Euler(e * amount), composed afresh each frame from the start
  /// rotation, so the end pose is exact and a kill leaves a clean pose.
  TweenHandle LocalRotateBy(SceneNode* node, Vec3 eulerAmount, float duration);
  /// Shakes the local position about where it started and ends there.
  /// strength: units; vibrato: vibrations over the duration; randomness: degrees (0: a
  /// straight back-and-forth); snapping: whole units; fadeOut: amplitude falls to zero.
  TweenHandle ShakePosition(SceneNode* node, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);
  TweenHandle ShakeScale(SceneNode* node, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
  /// Punches the value towards start + punch and springs back to the start.
  /// vibrato: oscillations; elasticity 0..1: how far it swings past the start going back.
  TweenHandle PunchPosition(SceneNode* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  TweenHandle PunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// Moves along a Catmull-Rom path through the points (world space), starting from the
  /// node's position; `resolution` samples per segment for constant speed.
  TweenHandle Path(SceneNode* node, std::vector<Vec3> points, float duration, int resolution = 10);

  // --- sequences ------------------------------------------------------------------------
  Sequence NewSequence();

  // --- control --------------------------------------------------------------------------
  /// Kills every tween whose target is `target`; returns how many.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  /// Number of tweens of this target that are playing or waiting on their delay.
  int CountOf(const Object* target) const;
  int ActiveCount() const;

  /// Advances every tween by dt seconds (the world calls this once per frame).
  void Update(float dt);

  struct Impl;

 private:
  friend class TweenHandle;
  friend class Sequence;
  std::unique_ptr<Impl> _impl;
};

}  // namespace crease
