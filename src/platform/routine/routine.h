#pragma once
/// Routines: deferred work on C++20 coroutines, resumed by the world's frame loop.
///
///   Routine DelayEnableTrigger() {
///     co_await WaitSeconds(0.3f);
///     EnableClickTrigger();
///   }
///   StartRoutine(DelayEnableTrigger());
///
/// Waits: `WaitSeconds(s)` resumes in the first frame at least s seconds of world time after
/// the wait began, and never in the frame it began (so 0 resumes on the next frame);
/// `WaitFrame()` the next frame; `WaitEndOfFrame()` in the end-of-frame phase of the current
/// frame; `WaitUntil(pred)` in the first later frame where the predicate
/// holds (checked once per frame in the routine phase); `co_await OtherRoutine()` runs the
/// inner routine to its end first (it starts at once).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace crease {

struct RoutineWait {
  enum class Kind { None, Seconds, Frame, EndOfFrame, Until, Inner };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> predicate;
  bool stamped = false;
  double startTime = 0;
  uint64_t startFrame = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<promise_type> inner;  // the routine this one waits on, if any
    bool done = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept { h.promise().done = true; }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_h, {}); }

  // Awaiting a routine runs it as an inner routine.
  bool await_ready() const noexcept { return !_h; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> outer) {
    outer.promise().wait = RoutineWait{RoutineWait::Kind::Inner};
    outer.promise().inner = _h;
  }
  void await_resume() const noexcept {}

 private:
  Handle _h;
};

namespace routine_detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = std::move(wait);
    h.promise().inner = {};
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

inline routine_detail::WaitAwaiter WaitSeconds(double seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.seconds = seconds;
  return {std::move(w)};
}
inline routine_detail::WaitAwaiter WaitFrame() { return {RoutineWait{RoutineWait::Kind::Frame}}; }
inline routine_detail::WaitAwaiter WaitEndOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame}}; }
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

/// Identifies a started routine; 0 is never issued.
struct RoutineHandle {
  uint64_t id = 0;
  bool IsNull() const { return id == 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace crease
