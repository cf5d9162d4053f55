#pragma once
/// Tweens: value animations advanced by the world every frame (phase 6 of the frame loop).
///
/// A tween animates one value from its start to an end value over a duration, after an
/// optional delay, with an ease; it may loop, report updates and completion, belong to a
/// sequence, and be killed with or without its completion. A tween has an optional target
/// object: killing by target stops every tween of that object, and a tween whose target is
/// destroyed stops silently (no completion) instead of touching freed memory.
///
/// Times are seconds of world time.
///
/// Timing. A tween started during a frame (in any phase, including inside a tween callback
/// while the service updates) first advances in the next frame's `Update`, by that frame's
/// dt; so a 0.5 s tween started in frame N completes in the update of frame N + 30 at
/// dt = 1/60. A tween counts as finished once its played time is within 1e-5 s of its
/// length, so whole multiples of dt land exactly on the end. The start value is read when
/// the tween starts playing: at its first advance, or once its delay has run out. The final
/// update delivers the end value exactly (not start + (end - start) * 1).
///
/// Callbacks (getters, setters, OnUpdate, OnComplete, sequence callbacks) may start, kill
/// or complete any tween, the running one included; a killed tween is never advanced or
/// touched again. OnComplete runs after the tween has become inactive (its handle reads
/// inactive inside the callback).
///
/// Memory. Tweens live in pooled, chunked storage; once the pools are warm, starting and
/// finishing float tweens and node tweens (move, scale, rotate, shake, punch) allocates
/// nothing. What can still allocate: a `std::function` whose capture does not fit its small
/// buffer (two pointers with the standard library in use), path tweens and sequences (their
/// point and item lists, until their slot has been used once). Captures of a finished or
/// killed tween are released at the end of the next `Update`.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace crease {

class SceneNode;
class StateDigest;
class TweenService;

/// Eases map the time fraction t in [0, 1] to the eased fraction e. Every ease gives
/// exactly 0 at t = 0; all but the flashes give exactly 1 at t = 1.
enum class Ease {
  Unset,  ///< the service's default: OutQuad for value, node and path tweens; linear time
          ///< for shakes, punches and sequences (their own curve is the motion)
  Linear,      ///< t
  InQuad,      ///< t^2
  OutQuad,     ///< 1 - (1 - t)^2
  InOutQuad,   ///< 2t^2 below 1/2, else 1 - (2 - 2t)^2 / 2
  InCubic,     ///< t^3
  OutCubic,    ///< 1 - (1 - t)^3
  InOutCubic,  ///< 4t^3 below 1/2, else 1 - (2 - 2t)^3 / 2
  InQuint,     ///< t^5
  OutQuint,    ///< 1 - (1 - t)^5
  InOutQuint,  ///< 16t^5 below 1/2, else 1 - (2 - 2t)^5 / 2
  InSine,      ///< 1 - cos(t pi / 2)
  OutSine,     ///< sin(t pi / 2)
  InOutSine,   ///< (1 - cos(t pi)) / 2
  InExpo,      ///< 2^(10t - 10) (0 at t = 0)
  OutExpo,     ///< 1 - 2^(-10t) (1 at t = 1)
  InBack,      ///< (s + 1) t^3 - s t^2 with overshoot s = 1.70158 (dips below 0 first)
  OutBack,     ///< 1 + (s + 1)(t - 1)^3 + s (t - 1)^2 (overshoots 1, settles back)
  InOutBack,   ///< both halves with s' = 1.525 s: below 1/2 (2t)^2 ((s'+1) 2t - s') / 2,
               ///< else ((2t - 2)^2 ((s'+1)(2t - 2) + s') + 2) / 2
  OutBounce,   ///< four parabolic bounces settling on 1 (n = 7.5625, d = 2.75)
  InBounce,    ///< 1 - OutBounce(1 - t)
  OutElastic,  ///< 2^(-10t) sin((10t - 0.75) 2pi/3) + 1: springs past 1 and settles
  Flash,       ///< sin(pi t): rises to 1 at mid-time and falls back, 0 -> 1 -> 0; a tween
               ///< with this ease ends at its start value
  InFlash,     ///< sin(pi t^2): like Flash with the peak late (at t = 1/sqrt 2)
};

/// Eased fraction for t (clamped to [0, 1]). `Ease::Unset` evaluates as OutQuad.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };

/// Handle to a running tween or sequence. Copyable; reads as inactive once the tween ended
/// or was killed. All setters return the handle for chaining and do nothing when inactive.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  /// Stops the tween; with `complete` the value jumps to its end and the completion runs.
  /// Killing a sequence kills the tweens it holds.
  void Kill(bool complete = false);
  /// Ends the tween now as if its time had run out (value at end, completion runs). A tween
  /// still waiting on its delay reads its start value first; an endless one ends at the end
  /// of its current loop.
  void Complete();

  TweenHandle& SetEase(Ease ease);
  /// Seconds to wait, counted from the tween's first advance, before it starts playing.
  /// Ignored once the tween is playing.
  TweenHandle& SetDelay(float seconds);
  /// `count` = -1 loops forever; a loop count of n plays the tween n times in all (0 reads
  /// as 1). Restart jumps back to the start value; Yoyo plays every second loop backwards
  /// (through the same curve); Incremental starts each loop where the last one ended.
  /// Shakes and punches always return to their start; on sequences Incremental is Restart.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The target object; killing it by target or destroying it stops the tween.
  TweenHandle& SetTarget(const Object* target);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  /// Makes the tween animate towards its start from its end value instead: when it starts
  /// playing the value jumps to the end value and comes back to where it was. No effect on
  /// shakes, punches, paths and sequences.
  TweenHandle& From();

  float Duration() const;
  /// Seconds played of the current loop (0 while delayed).
  float Elapsed() const;
  uint64_t Id() const { return _id; }

 private:
  friend class TweenService;
  friend class Sequence;
  TweenHandle(TweenService* service, uint64_t id) : _service(service), _id(id) {}
  TweenService* _service = nullptr;
  uint64_t _id = 0;
};

/// A sequence plays tweens and callbacks on one timeline. Tweens added to a sequence are
/// driven by it, not on their own: each plays (delay, loops, ease, callbacks) at its place
/// on the timeline and reads its start value when the timeline reaches it. Callbacks run
/// when the playhead passes their time (going backwards too, in a Yoyo loop); items at the
/// same time run in the order they were added. Configure a tween (delay, loops) before
/// adding it, and add everything before the sequence first plays (the next frame): later
/// additions are programmer errors and are ignored. An endless tween counts as one loop
/// on the timeline. Loops, ease, delay and completion set on `Handle()` apply to the whole
/// timeline; a Restart loop puts every tween that has played back to its start.
class Sequence {
 public:
  Sequence() = default;
  /// Appends at the end of the timeline.
  Sequence& Append(TweenHandle tween);
  /// Starts together with the tween added last (by Append, Join or Insert).
  Sequence& Join(TweenHandle tween);
  /// Places the tween at an absolute time of the timeline.
  Sequence& Insert(float atSeconds, TweenHandle tween);
  /// Moves the end of the timeline on by `seconds`.
  Sequence& AppendInterval(float seconds);
  /// Runs `fn` when the playhead reaches the current end of the timeline.
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  /// The sequence as a tween handle (kill, loops, completion, target).
  TweenHandle Handle() const { return _handle; }

 private:
  friend class TweenService;
  TweenHandle _handle;
};

/// How node tweens know a node: by its identity and its pose, through calls the scene graph
/// hands in. The tween service needs nothing else of the scene, so it sits below it.
struct NodePoseAccess {
  ObjectId (*id)(const SceneNode& node) = nullptr;
  /// The live node of this identity, or null once it is destroyed.
  SceneNode* (*resolve)(ObjectId id) = nullptr;
  Vec3 (*position)(const SceneNode& node) = nullptr;  ///< world position
  void (*setPosition)(SceneNode& node, Vec3 world) = nullptr;
  Vec3 (*localPosition)(const SceneNode& node) = nullptr;
  void (*setLocalPosition)(SceneNode& node, Vec3 local) = nullptr;
  Vec3 (*localScale)(const SceneNode& node) = nullptr;
  void (*setLocalScale)(SceneNode& node, Vec3 scale) = nullptr;
  Quat (*localRotation)(const SceneNode& node) = nullptr;
  void (*setLocalRotation)(SceneNode& node, Quat rotation) = nullptr;
};

class TweenService {
 public:
  TweenService();
  ~TweenService();

  /// Random source for shakes: each call returns a number in [0, 1). The world hands in
  /// its seeded generator; until then (or after an empty function) the service uses its
  /// own generator seeded with a fixed value, so the motion is deterministic either way.
  /// A shake draws one number when it starts and derives its swings from it.
  void SetRandom(std::function<float()> source);
  /// Frame counter of the clock that calls `Update` (the world's frame count). With it, a
  /// tween started anywhere in frame N first advances in frame N + 1 even when it was
  /// started after that frame's update (end-of-frame routines, destruction calls). Without
  /// it, a tween first advances in the second `Update` after it was started outside an
  /// update, or in the next one when started inside.
  void SetFrameSource(std::function<uint64_t()> frameCount);
  /// How node tweens read and move nodes; the world hands in the scene graph's (see
  /// `NodePoseAccess`). Set it before the first node tween.
  void SetNodeAccess(const NodePoseAccess& access);

  // --- generic --------------------------------------------------------------------------
  /// Animates from `getter()` (read when the tween starts playing, after its delay) to `end`.
  /// The getter and setter must be callable; they are called on the main thread only.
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
  // The tween holds the node's identity: once the node is destroyed it stops silently. A null
  // node gives an inactive handle.
  TweenHandle Move(SceneNode* node, Vec3 worldEnd, float duration);
  TweenHandle LocalMove(SceneNode* node, Vec3 localEnd, float duration);
  TweenHandle Scale(SceneNode* node, Vec3 end, float duration);
  TweenHandle LocalRotate(SceneNode* node, Quat localEnd, float duration);
  /// Turns the node about its own axes by Euler amounts: at eased fraction e the local
  /// rotation is start * Euler(e * amount), composed afresh each frame from the start
  /// rotation, so the end pose is exact and a kill leaves a clean pose.
  TweenHandle LocalRotateBy(SceneNode* node, Vec3 eulerAmount, float duration);
  /// Shakes the local position about where it started and ends there.
  /// strength: units per axis (an axis with 0 does not move); vibrato: vibrations (swings)
  /// over the duration; randomness: degrees by which each swing's direction may turn away
  /// from the straight back-and-forth (0: exactly +strength, -strength, ...); snapping:
  /// positions rounded to whole units (the end is the exact start); fadeOut: the swings
  /// shrink linearly towards zero. The ease, when set, applies to the time.
  TweenHandle ShakePosition(SceneNode* node, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);
  TweenHandle ShakeScale(SceneNode* node, float duration, Vec3 strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
  /// Punches the value towards start + punch and springs back to the start.
  /// vibrato: oscillations over the duration (0: one swing out and back); elasticity 0..1:
  /// how far it swings past the start going back (0: never past it). The first swing
  /// reaches the full punch; the swings then die out linearly and end exactly at the start.
  /// The ease, when set, applies to the time.
  TweenHandle PunchPosition(SceneNode* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  TweenHandle PunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// Moves along a Catmull-Rom path through the points (world space), starting from the
  /// node's position (read when the path starts playing); `resolution` samples per segment
  /// (at least 1) measure the length so that the eased fraction maps to distance travelled:
  /// linear ease gives constant speed. The node passes through every point and ends
  /// exactly on the last.
  TweenHandle Path(SceneNode* node, std::vector<Vec3> points, float duration, int resolution = 10);

  // --- sequences ------------------------------------------------------------------------
  Sequence NewSequence();

  // --- control --------------------------------------------------------------------------
  /// Kills every tween whose target is `target` (inside sequences too); returns how many.
  int Kill(const Object* target, bool complete = false);
  /// Kills every tween; returns how many top-level tweens and sequences were killed (the
  /// tweens inside a sequence go with it and are not counted).
  int KillAll(bool complete = false);
  /// Number of tweens of this target that are active: waiting to start, waiting on their
  /// delay or playing (inside sequences too).
  int CountOf(const Object* target) const;
  /// Number of active tweens, sequences and the tweens inside them included.
  int ActiveCount() const;
  /// Adds the clock of every live tween (kind, loop, seconds into it, delay, duration, loops,
  /// ease) and the sequences' playheads to `digest`, in slot order: two runs that started
  /// and advanced the same tweens add the same.
  void AddClocksTo(StateDigest& digest) const;

  /// Advances every tween by dt seconds (the world calls this once per frame, in the tween
  /// phase). Must not be called from inside a tween callback.
  void Update(float dt);

  struct Impl;

 private:
  friend class TweenHandle;
  friend class Sequence;
  std::unique_ptr<Impl> _impl;
};

}  // namespace crease
