/*
 * Supplies the current date-time from the world's clock service or, failing that, the operating
 * system. The manual clock adds the time its source has advanced to a stored base, so each change
 * must reset both together.
 */
#include "platform/ports/clock.h"

#include <ctime>

#include "platform/scene/world.h"

namespace crease {

DateTime Clock::Now(const World* world) {
  if (world)
    if (const Clock* clock = world->GetService<Clock>()) return clock->Now();
  static const SystemClock system;
  return system.Now();
}

DateTime SystemClock::Now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const std::time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  const int offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  // Ticks are 100 ns long: half a second adds 5,000,000.
  const int64_t unixTicks =
      static_cast<int64_t>(ts.tv_sec) * DateTime::TicksPerSecond + static_cast<int64_t>(ts.tv_nsec) / 100;
  return DateTime::FromUnixTicks(unixTicks, offsetMinutes);
}

ManualClock::ManualClock(DateTime start) { Set(start); }

DateTime ManualClock::Now() const {
  if (!_source) return _base;
  return _base.AddSeconds(_source() - _sourceAtBase);
}

void ManualClock::Set(DateTime now) {
  _base = now.HasOffset() ? now : DateTime::FromTicks(now.Ticks(), 0);
  _sourceAtBase = _source ? _source() : 0;
}

void ManualClock::Advance(double seconds) { Set(Now().AddSeconds(seconds)); }

void ManualClock::Follow(std::function<double()> seconds) {
  // Read before the source is replaced, so that switching sources causes no jump.
  _base = Now();
  _source = std::move(seconds);
  _sourceAtBase = _source ? _source() : 0;
}

}  // namespace crease
