#pragma once
/// The wall clock of the phone: "now" as a local date-time with its UTC offset.
///
/// Game code asks `Clock::Now(world)`, which uses the `Clock` service of the world when one is
/// set and the system clock otherwise. The desktop and web front ends leave the system clock in
/// place; the headless driver sets a `ManualClock` that starts at `--now` and follows world time,
/// so that runs are reproducible.
#include <functional>

#include "platform/core/date_time.h"

namespace crease {

class World;

class Clock {
 public:
  virtual ~Clock() = default;
  /// The current local date-time, always with an offset.
  virtual DateTime Now() const = 0;

  /// "Now" through the world's `Clock` service, or the system clock when the world has none
  /// (or `world` is null).
  static DateTime Now(const World* world);
};

/// The operating system's real-time clock and time zone (the offset of the moment asked).
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

/// A clock that moves only when told to, or with a time source such as the world clock.
class ManualClock : public Clock {
 public:
  /// Starts at `start`; a start without an offset is taken as UTC (+00:00).
  explicit ManualClock(DateTime start);

  DateTime Now() const override;
  /// Jumps to `now` (forwards or backwards: a clock set back is a case worth testing).
  void Set(DateTime now);
  /// Moves forward (or back, for a negative value) by `seconds`.
  void Advance(double seconds);
  /// From now on the clock also moves with `seconds()` (for example world time), measured from
  /// its value at this call. An empty function stops following.
  void Follow(std::function<double()> seconds);

 private:
  DateTime _base;
  std::function<double()> _source;
  double _sourceAtBase = 0;
};

}  // namespace crease
